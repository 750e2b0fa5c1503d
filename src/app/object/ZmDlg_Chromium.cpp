#include "app/object/ZmDlg_Chromium.h"

#include "win32/Recorders.h"
#include "win32/Window.h"

ZmDlg_Chromium::ZmDlg_Chromium(uint32_t dialogId)
    : ZmDlg_Settings(nullptr, nullptr, nullptr, nullptr), dialogId_(dialogId) {}

LRESULT ZmDlg_Chromium::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_CHROMIUM_CONTENT_READY) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ShowWindow(SW_SHOW);
    ::SetFocus(GetSafeHwnd());
  }
  return ZmDlg_Settings::WindowProc(message, wParam, lParam);
}

BOOL ZmDlg_Chromium::CreatePageWithArgs(std::u16string_view page, const ParamMap& arguments) {
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const ParamMap copy = arguments;
  return ZmDlg_Settings::CreatePageWithArgs(page, copy);
}
