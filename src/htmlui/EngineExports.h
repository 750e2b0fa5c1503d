#pragma once

// The HTML engine module's exports beyond its published interface, looked up by their decorated names in the
// loaded "HTMLayout.dll": an older engine may lack any of them, and callers go on without.

#include "modules/Modules.h"

namespace htmlui {

// The loaded engine module; null before it is loaded.
HMODULE EngineModule();

// Null when the engine module is not loaded or does not export `name`.
FARPROC FindEngineExport(const char* name);

template <typename Function>
Function FindEngineExport(const char* name) {
  return reinterpret_cast<Function>(FindEngineExport(name));
}

}  // namespace htmlui
