#pragma once

// The owner of an icon: DestroyIcon once, when it is reset, replaced or destroyed (a shared icon survives it).

#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

namespace gdi {

struct IconTraits {
  using Handle = HICON;
  static bool Owns(HICON icon) { return icon != nullptr; }
  static void Release(HICON icon);
};

using UniqueIcon = win32::UniqueResource<IconTraits>;

}  // namespace gdi
