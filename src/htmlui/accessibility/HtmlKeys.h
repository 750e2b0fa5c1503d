#pragma once

// The keys a page moves through itself (Tab and the arrows): its windows ask the dialog manager for them.

#include "crt/WinTypes.h"
#include "win32/VirtualKeys.h"
#include "win32/WindowStyles.h"

namespace htmlui {

inline constexpr LRESULT kPageNavigationDialogCode = DLGC_WANTARROWS | DLGC_WANTTAB;

inline bool IsPageNavigationKey(WPARAM key) {
  return key == static_cast<WPARAM>(VK_TAB) || key == static_cast<WPARAM>(VK_LEFT) ||
         key == static_cast<WPARAM>(VK_UP) || key == static_cast<WPARAM>(VK_RIGHT) ||
         key == static_cast<WPARAM>(VK_DOWN);
}

}  // namespace htmlui
