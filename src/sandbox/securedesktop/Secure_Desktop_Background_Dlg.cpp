/*
 * Keeps an HTML dialog behind everything else by filtering what reaches its base class. Create
 * builds and shows the window and OnInitDialog gives it its style and place. Position changes, key
 * messages, script calls and page commands then pass through the overrides, which alter or swallow
 * a few and leave others to ZmHtm_Dialog.
 */
#include "sandbox/securedesktop/Secure_Desktop_Background_Dlg.h"

#include <string>
#include <string_view>

#include "hlengine/Value.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "scan/ScanElementHelpers.h"
#include "win32/Display.h"
#include "win32/Input.h"
#include "win32/Messages.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace sandbox {

namespace {

constexpr UINT kBackgroundSubscription = 0x300;
// What no position change may do to the background: move it in the Z order.
constexpr UINT kKeepZOrder = SWP_NOZORDER | SWP_NOSENDCHANGING;
// The context bit of a key message: Alt is held.
constexpr LPARAM kAltHeld = LPARAM{1} << 29;

// Alt+F4 arrives as WM_SYSKEYDOWN, not WM_KEYDOWN, hence the separate test: F4 with bit 29 set in
// the flags gives true, without it false.
bool IsSwallowedKey(UINT message, WPARAM key, LPARAM flags) {
  if (message == WM_KEYDOWN) {
    return key == VK_ESCAPE || key == VK_F1;
  }
  return message == WM_SYSKEYDOWN && key == VK_F4 && (flags & kAltHeld) != 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(Secure_Desktop_Background_Dlg, ZmHtm_Dialog)
ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

Secure_Desktop_Background_Dlg::Secure_Desktop_Background_Dlg() : ZmHtm_Dialog(kWindowFlags, nullptr) {
  subscribed_to = kBackgroundSubscription;
}

bool Secure_Desktop_Background_Dlg::Create() {
  if (!CreatePage(kPage, kWindowFlags)) {
    return false;
  }
  ShowWindow(SW_SHOW);
  return true;
}

BOOL Secure_Desktop_Background_Dlg::Dock() {
  return ::SetWindowPos(m_hWnd, HWND_BOTTOM, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0);
}

LRESULT Secure_Desktop_Background_Dlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsSwallowedKey(message, wParam, lParam)) {
    return 0;
  }
  return ZmHtm_Dialog::WindowProc(message, wParam, lParam);
}

BOOL Secure_Desktop_Background_Dlg::OnInitDialog() {
  const BOOL answer = ZmHtm_Dialog::OnInitDialog();
  // A tool window has no taskbar button and is left out of the Alt+Tab list.
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  Dock();
  return answer;
}

void Secure_Desktop_Background_Dlg::RestorePlacement(UINT) { Dock(); }

void Secure_Desktop_Background_Dlg::OnWindowPosChanging(WINDOWPOS* position) {
  // The system applies whatever this handler leaves in the structure, so the flags are added in
  // place; moves and size changes still pass.
  position->flags |= kKeepZOrder;
  ZmHtm_Dialog::OnWindowPosChanging(position);
}

BOOL Secure_Desktop_Background_Dlg::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // The null test must come first, since a string_view cannot be built from a null pointer.
  if (params.method_name == nullptr || std::string_view(params.method_name) != "GetBrowserPath") {
    return ZmHtm_Dialog::handle_scripting_call(element, params);
  }
  std::u16string path;
  if (SecureDesktopShell::GetSandmoorBrowserPath(path) != 0) {
    // A failed file probe leaves the path filled, so it is emptied here and the page gets an empty
    // string for either failure.
    path.clear();
  }
  ValueCopy(&params.retval, &json::value(path).raw());
  return TRUE;
}

DWORD Secure_Desktop_Background_Dlg::OnContentLoaded(UINT uid) {
  const DWORD handled = ZmHtm_Dialog::OnContentLoaded(uid);
  if (handled != 0) {
    return handled;
  }
  // The document is looked up by its uid and may have no body; then no handle is attached and the
  // load still counts as unhandled.
  const htmlayout::dom::element loaded = htmlayout::dom::element::element_by_uid(GetHwnd(), uid);
  const htmlayout::dom::element body = loaded.is_valid() ? loaded.find_first("body") : htmlayout::dom::element();
  if (body.is_valid()) {
    SetPtrAttribute(body, GetHwnd());
  }
  return 0;
}

bool Secure_Desktop_Background_Dlg::HandleHtmlCommand(ZmHtm_Command&) { return false; }

}  // namespace sandbox
