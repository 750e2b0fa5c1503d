#pragma once

// The behaviour of the safe-browsing desktop's background page: a right click opens the desktop's menu, whose
// commands switch back to the user's desktop or quit the safe-browsing desktop; the icon menu's "remove" takes an
// icon off the page (nothing is stored, so it is back the next time the page opens). Runs on the secure desktop's
// taskbar thread.

#include <string_view>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

namespace sandbox {

class SnxTaskbarHost;

inline constexpr const char* kDesktopBehaviorName = "ZmBehav_SM_Desktop";

class ZmBehav_SM_Desktop : public ZmBehav {
 public:
  explicit ZmBehav_SM_Desktop(SnxTaskbarHost& host);

  void attached(HELEMENT element) override;
  // A right-button release opens the desktop's menu where the mouse is.
  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT position, UINT buttons,
                UINT keyboardStates) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;

  // Closes the safe browser, tells the sandbox driver, switches back and lets go of the shell's desktop handle.
  void QuitSecureDesktop();
  // The icon named by the "filename" of the first widget beside the raising menu entry's menu.
  void RemoveDesktopIcon(HELEMENT element, HELEMENT target);
  // The first desktop icon under `element` whose icon names exactly `filename`; invalid when none does.
  static htmlayout::dom::element FindDesktopIcon(HELEMENT element, std::u16string_view filename);
  static void DeleteDesktopIcon(htmlayout::dom::element& icon);

 private:
  SnxTaskbarHost& host_;
};

}  // namespace sandbox
