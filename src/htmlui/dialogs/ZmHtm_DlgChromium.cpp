/*
 * Ends the wait for content on the browser's ready message rather than on a document count, and
 * gives the page's browser the dialog's address before the base class creates the control. Both
 * the message and the creation still go on to the base.
 */
#include "htmlui/dialogs/ZmHtm_DlgChromium.h"

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/DomElement.h"

LRESULT ZmHtm_DlgChromium::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_BROWSER_READY && IsBrowserReadyMessageCurrent(lParam)) {
    OnRemoteContentReady();
  }
  return ZmHtm_DlgRemoteContent::WindowProc(message, wParam, lParam);
}

void ZmHtm_DlgChromium::OnRemoteContentReady() {
  // Must come first: a dialog hidden until loaded would otherwise be put out of sight again by
  // RestorePlacement.
  MarkContentLoaded();
  placementFlags &= ~kPlaceCentreOnScreen;
  RestorePlacement(kStoredPlacement);
  RaiseWhenTopLevel();
}

LRESULT ZmHtm_DlgChromium::OnCreateControl(NMHL_CREATE_CONTROL& record) {
  htmlayout::dom::element element(record.helement);
  const char16_t* type = element.get_attribute("type");
  if (type != nullptr && std::u16string_view(type) == u"Chromium" && element.get_attribute("url") == nullptr) {
    if (const std::optional<std::u16string> url = GetArg(u"url"); url && !url->empty()) {
      element.set_attribute("url", url->c_str());
    }
  }
  return ZmHtm_DlgRemoteContent::OnCreateControl(record);
}
