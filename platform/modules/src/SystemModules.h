#pragma once

// The module table's side of the system modules: their handles and exports.

#include <string_view>

#include "crt/WinTypes.h"
#include "modules/Modules.h"

namespace modules {

// The handle of a system module named `name`, or null when it names none.
HMODULE FindSystemModule(std::u16string_view name);
bool IsSystemModule(HMODULE handle);
// The function a system module exports under `name`, or null.
FARPROC SystemExport(HMODULE handle, std::string_view name);

}  // namespace modules
