#pragma once

// The owner of an icon: DestroyIcon once, when it is reset, replaced or destroyed (a shared icon survives it).

#include "gdi/Images.h"
#include "win32/UniqueHandle.h"

namespace gdi {

struct IconTraits {
  using Handle = HICON;
  static bool Owns(HICON icon) { return icon != nullptr; }
  static void Release(HICON icon) { DestroyIcon(icon); }
};

using UniqueIcon = win32::UniqueResource<IconTraits>;

}  // namespace gdi
