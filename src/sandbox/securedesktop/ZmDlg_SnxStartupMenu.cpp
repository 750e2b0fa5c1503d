/*
 * Creates the start menu's page once, as a hidden tool window, and afterwards only switches its
 * visibility, through Toggle or when it loses activation. Size and position come from measuring
 * the page in RestorePlacement.
 */
#include "sandbox/securedesktop/ZmDlg_SnxStartupMenu.h"

#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "win32/Display.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace sandbox {

namespace {

constexpr UINT kMenuFlags = 0x83;
constexpr UINT kMenuWindowFlags = 0x81;

}  // namespace

ZmDlg_SnxStartupMenu::ZmDlg_SnxStartupMenu() : ZmHtm_Dialog(kMenuFlags, nullptr) {}

bool ZmDlg_SnxStartupMenu::Create() {
  if (!CreatePage(kPage, kMenuWindowFlags)) {
    return false;
  }
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  // Made hidden: the start button shows it.
  ShowWindow(SW_HIDE);
  return true;
}

void ZmDlg_SnxStartupMenu::Toggle() { ShowWindow(IsWindowVisible() ? SW_HIDE : SW_SHOWNORMAL); }

LRESULT ZmDlg_SnxStartupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
    ShowWindow(SW_HIDE);
    return 0;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

void ZmDlg_SnxStartupMenu::RestorePlacement(UINT) {
  const HWND html = GetHwnd();
  // The layout has to be up to date before it is measured, and the width comes first because the
  // least height depends on it.
  HTMLayoutUpdateWindow(html);
  const int width = static_cast<int>(HTMLayoutGetMinWidth(html));
  const int height = static_cast<int>(HTMLayoutGetMinHeight(html, static_cast<UINT>(width)));
  const int x = htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId()) ? GetSystemMetrics(SM_CXSCREEN) - width : 0;
  // On a 1920 × 1080 screen a 300 × 400 menu lands at y = 1080 - 400 - 30 = 650, with x = 0, or
  // 1620 in a right-to-left language.
  const int y = GetSystemMetrics(SM_CYSCREEN) - height - kBottomGap;
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace sandbox
