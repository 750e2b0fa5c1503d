#pragma once

// The functions of user32 and shell32 that the desktop's icons need and that only some systems give: user32's
// icon extraction by name, shell32's item-list functions by their ordinals. Looked up once, on first use; each is
// null when the system lacks it.

#include "crt/WinTypes.h"
#include "gdi/GdiTypes.h"
#include "shell/ItemIdList.h"

namespace sandbox {

struct ShellEntryPoints {
  using PrivateExtractIconsFunction = UINT (*)(LPCWSTR file, int index, int width, int height, HICON* icons, UINT* ids,
                                               UINT count, UINT flags);
  using FindLastIdFunction = PUITEMID_CHILD (*)(PCUIDLIST_RELATIVE list);
  using CloneFunction = PIDLIST_RELATIVE (*)(PCUIDLIST_RELATIVE list);
  using RemoveLastIdFunction = BOOL (*)(PUIDLIST_RELATIVE list);
  using FreeFunction = void (*)(PIDLIST_RELATIVE list);

  PrivateExtractIconsFunction privateExtractIcons = nullptr;
  FindLastIdFunction findLastId = nullptr;
  CloneFunction clone = nullptr;
  RemoveLastIdFunction removeLastId = nullptr;
  FreeFunction free = nullptr;

  // Whether the item-list functions are all there.
  bool HasItemLists() const { return findLastId && clone && removeLastId && free; }
};

const ShellEntryPoints& GetShellEntryPoints();

}  // namespace sandbox
