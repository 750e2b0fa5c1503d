#pragma once

// Windows paths on the machine prefix. "C:\Program Files\x" lives at <prefix>/drive_c/Program Files/x;
// each component is taken as written when it exists and otherwise matched without regard to case, the way
// the home file system finds it. ".." stops at the drive's root, so no path leaves the prefix. "\\?\" is
// accepted and dropped; network (UNC) and device paths are refused.

#include <filesystem>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

namespace machine {

// The absolute, normalised form ("C:\dir\file", backslashes, no "." or ".."), relative paths taken from the
// current directory. ERROR_SUCCESS, ERROR_INVALID_NAME (empty path, forbidden characters),
// ERROR_BAD_PATHNAME (network or device path).
[[nodiscard]] DWORD NormalizeWindowsPath(std::u16string_view path, std::u16string& normalized);

// The host path of a Windows path. Components that exist nowhere keep their spelling, so the result also
// names files about to be created.
[[nodiscard]] DWORD MapWindowsPath(std::u16string_view path, std::filesystem::path& host);

// The Windows path of a host path inside the prefix; empty when it lies outside.
std::u16string ToWindowsPath(const std::filesystem::path& host);

// The process's current directory, normalised; "C:\" until it is set.
std::u16string CurrentDirectory();
void SetCurrentDirectory(std::u16string normalized);

}  // namespace machine
