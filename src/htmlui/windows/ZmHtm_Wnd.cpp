/*
 * Passes each message of the page's child window along a fixed chain: accessibility and
 * dialog-code queries, keys meant for the parent, the HTML engine, forwarding to the parent, and
 * MFC's own procedure last. The first step that answers ends the chain, so forwarding sees only
 * what the engine left unhandled.
 */
#include "htmlui/windows/ZmHtm_Wnd.h"

#include "hlengine/WindowApi.h"
#include "htmlui/accessibility/HtmlKeys.h"
#include "htmlui/accessibility/OnWmGetObject.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace {

constexpr UINT kLastForwardedAppMessage = WM_APP + 11;

}  // namespace

ZmHtm_Wnd::~ZmHtm_Wnd() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

LRESULT ZmHtm_Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETOBJECT) {
    // A zero result counts as unanswered, and the request goes on to the engine.
    if (const LRESULT object = OnWmGetObject(m_hWnd, wParam, lParam, accessibilityInitialized_)) {
      return object;
    }
  }
  if (message == WM_GETDLGCODE && htmlui::IsPageNavigationKey(wParam)) {
    return htmlui::kPageNavigationDialogCode;
  }
  LRESULT answer = 0;
  if (HandleKeys(message, wParam, lParam, answer)) {
    return answer;
  }
  BOOL handled = FALSE;
  answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  if (handled) {
    return answer;
  }
  HWND parent = ::GetParent(m_hWnd);
  // The sender of these two gets the parent's own result; the messages from WM_APP + 1 to WM_APP +
  // 11 below are passed up too, but answered with 0.
  if (parent != nullptr && (message == WM_ZM_BEHAVIOR_COMMAND || message == WM_APP)) {
    return SendMessageW(parent, message, wParam, lParam);
  }
  if (parent != nullptr && message > WM_APP && message <= kLastForwardedAppMessage) {
    SendMessageW(parent, message, wParam, lParam);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Enter and Tab belong to the dialog around the page, and Alt+F4 closes it.
bool ZmHtm_Wnd::HandleKeys(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) {
    return false;
  }
  answer = 0;
  if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_RETURN)) {
    SendMessageW(parent, WM_KEYDOWN, wParam, lParam);
    return true;
  }
  if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_TAB)) {
    // Tab counts as handled only if the parent returns nonzero; otherwise the engine receives the
    // key.
    return SendMessageW(parent, WM_KEYDOWN, wParam, lParam) != 0;
  }
  if (message == WM_SYSKEYDOWN && wParam == static_cast<WPARAM>(VK_F4)) {
    SendMessageW(parent, WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}
