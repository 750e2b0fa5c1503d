/*
 * Puts up the wait cursor while the page is created, gives the page's browser element its address,
 * and shows the window when the ready message arrives. Each step then passes on to ZmDlg_Settings,
 * which does the remaining work.
 */
#include "app/object/ZmDlg_Chromium.h"

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

ZmDlg_Chromium::ZmDlg_Chromium(FrameHost* host, uint32_t dialogId)
    : ZmDlg_Settings(host, nullptr, nullptr, nullptr, nullptr), dialogId_(dialogId) {}

LRESULT ZmDlg_Chromium::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A ready message that fails the second test shows nothing, yet still reaches the base class
  // like other messages.
  if (message == WM_ZM_BROWSER_READY && IsBrowserReadyMessageCurrent(lParam)) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ShowWindow(SW_SHOW);
    ::SetFocus(GetSafeHwnd());
  }
  return ZmDlg_Settings::WindowProc(message, wParam, lParam);
}

BOOL ZmDlg_Chromium::CreatePageWithArgs(std::u16string_view page, const ParamMap& arguments) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // The copy keeps the arguments steady should the caller's map change while the page is being
  // created.
  const ParamMap copy = arguments;
  return ZmDlg_Settings::CreatePageWithArgs(page, copy);
}

LRESULT ZmDlg_Chromium::OnCreateControl(NMHL_CREATE_CONTROL& record) {
  htmlayout::dom::element element(record.helement);
  const char16_t* type = element.get_attribute("type");
  // An address written in the page wins over the argument. The attribute is set before the base
  // class handles the element, so that it finds the address there.
  if (type != nullptr && std::u16string_view(type) == u"Chromium" && element.get_attribute("url") == nullptr) {
    if (const std::optional<std::u16string> url = GetArg(u"url"); url && !url->empty()) {
      element.set_attribute("url", url->c_str());
    }
  }
  return ZmDlg_Settings::OnCreateControl(record);
}
