#pragma once

// The owner of a loaded module: FreeLibrary once, when it is reset, replaced or destroyed.

#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

namespace modules {

struct ModuleTraits {
  using Handle = HMODULE;
  static bool Owns(HMODULE module) { return module != nullptr; }
  static void Release(HMODULE module);
};

using UniqueModule = win32::UniqueResource<ModuleTraits>;

}  // namespace modules
