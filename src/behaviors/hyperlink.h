#pragma once

// "hyperlink": follows links. In-page anchors scroll, a target naming an element loads the page there,
// links with "zm_command" also tell the window, and what is left opens in the system browser.

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/EventHandler.h"
#include "htmlui/elements/GlobalBehavior.h"

namespace htmlayout {

class hyperlink : public behavior, public htmlui::GlobalBehavior {
 public:
  hyperlink();

  htmlui::GlobalBehavior* AttachTo(HELEMENT) override { return this; }

  BOOL on_mouse(HELEMENT element, HELEMENT target, UINT event, POINT pos, UINT buttons, UINT keys) override;
  BOOL on_key(HELEMENT element, HELEMENT target, UINT event, UINT code, UINT keys) override;
  BOOL on_focus(HELEMENT element, HELEMENT target, UINT event) override;
  BOOL on_method_call(HELEMENT element, UINT methodId, METHOD_PARAMS* params) override;

  static void FollowLink(HELEMENT link);
  // True when the URL went to the browser or the target element was asked to load it.
  static bool OpenTarget(HELEMENT root, const char16_t* url, std::u16string_view target);
};

}  // namespace htmlayout

// The only links the system browser may get: absolute http:, https: and mailto: URLs.
bool IsBrowserSafeUrl(std::u16string_view url);
