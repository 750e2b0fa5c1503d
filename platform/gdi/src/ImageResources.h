#pragma once

// The bytes of an image: a resource of a module, or a file named by a Windows path.

#include <cstdint>
#include <optional>
#include <vector>

#include "crt/WinTypes.h"

namespace gdi {

// Empty with the module's last error when the resource is missing.
std::optional<std::vector<uint8_t>> ResourceBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type);
std::optional<std::vector<uint8_t>> FileBytes(LPCWSTR windowsPath);

}  // namespace gdi
