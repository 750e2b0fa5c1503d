#pragma once

// How CreateFileW and DeviceIoControl reach the devices tests registered.

#include <optional>
#include <string_view>

#include "crt/WinTypes.h"
#include "fs/Files.h"

namespace fs {

// A new handle of the device registered at `path`; null when none is.
HANDLE OpenScriptedDevice(std::u16string_view path);
// The device's answer to a request on `handle`; nullopt when the handle is no scripted device's.
std::optional<BOOL> ControlScriptedDevice(HANDLE handle, DWORD code, LPVOID output, DWORD outputSize, LPDWORD returned,
                                          LPOVERLAPPED overlapped);

}  // namespace fs
