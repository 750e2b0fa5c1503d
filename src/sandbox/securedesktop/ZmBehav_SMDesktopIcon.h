#pragma once

// The behaviour of an icon on the safe-browsing desktop: it draws the icon of the program its element names in
// "filename" and runs the element's "snx_command" on a double click. A right click on it is taken, so that the
// desktop's own menu does not open over an icon. Runs on the secure desktop's taskbar thread.

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

namespace sandbox {

inline constexpr const char* kDesktopIconBehaviorName = "ZmBehav_SMDesktopIcon";
// The icon's size on the desktop and its distance from the left edge of its element.
inline constexpr int kDesktopIconSize = 48;
inline constexpr int kDesktopIconIndent = 11;

class ZmBehav_SMDesktopIcon : public ZmBehav {
 public:
  ZmBehav_SMDesktopIcon();

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT position, UINT buttons,
                UINT keyboardStates) override;
  // Draws the icon under the element's own content; the engine's drawing still follows.
  BOOL on_draw(HELEMENT element, UINT layer, HDC dc, const RECT& area) override;
};

}  // namespace sandbox
