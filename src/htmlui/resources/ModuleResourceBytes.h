#pragma once

// The bytes of a module's resource, which stay valid while the module is loaded.

#include <optional>
#include <string_view>

#include "crt/WinTypes.h"

namespace htmlui {

// Nothing without a module or without the resource.
std::optional<std::string_view> ModuleResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type);

}  // namespace htmlui
