/*
 * Offers each message to the HTML engine first, then passes a few private messages to the parent
 * window and leaves the rest to CWnd. A message the engine handles never reaches the parent from
 * here.
 */
#include "htmlui/ZmHtm_Wnd.h"

#include "hlengine/WindowApi.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

// The command records of behaviours and the application's broadcasts belong to the owner.
constexpr UINT kBehaviorCommandMessage = WM_USER + 100;
constexpr UINT kLastForwardedAppMessage = WM_APP + 11;

}  // namespace

ZmHtm_Wnd::~ZmHtm_Wnd() {
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

LRESULT ZmHtm_Wnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  BOOL handled = FALSE;
  const LRESULT answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  if (handled) {
    return answer;
  }
  HWND parent = ::GetParent(m_hWnd);
  // For these two messages the sender gets the parent's own answer; for WM_APP + 1 to WM_APP + 11
  // it gets 0, whatever the parent returns.
  if (parent != nullptr && (message == kBehaviorCommandMessage || message == WM_APP)) {
    return SendMessageW(parent, message, wParam, lParam);
  }
  if (parent != nullptr && message > WM_APP && message <= kLastForwardedAppMessage) {
    SendMessageW(parent, message, wParam, lParam);
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
