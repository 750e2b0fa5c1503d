/*
 * Gives a page element a window of its own and routes that window's messages. Each message except
 * the two frame ones goes to the engine first, and only what it leaves unhandled reaches the key,
 * capture and command steps and then CWnd. A behaviour's command is tried on this window's page
 * and, if refused, sent on to the parent, whose answer is returned.
 */
#include "htmlui/windows/ZmHtm_Child.h"

#include "hlengine/WindowApi.h"
#include "htmlui/accessibility/HtmlKeys.h"
#include "htmlui/commands/HtmlCommandDispatch.h"
#include "htmlui/commands/ZmBehavCommandRecord.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr DWORD kChildStyles = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

bool ZmHtm_Child::CreateChild(HWND parent, UINT controlId) {
  if (!CreateEx(0, nullptr, u"", kChildStyles, 0, 0, 1, 1, parent,
                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)))) {
    return false;
  }
  // Set only after success: a creation that fails midway can still end in PostNcDestroy, which
  // must not delete an object the caller owns.
  ownsItself_ = true;
  return true;
}

LRESULT ZmHtm_Child::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering 0 to both leaves no frame: the client area fills the whole window and nothing is
  // painted around it.
  if (message == WM_NCCALCSIZE || message == WM_NCPAINT) {
    return 0;
  }
  BOOL handled = FALSE;
  const LRESULT answer = HTMLayoutProcND(m_hWnd, message, wParam, lParam, &handled);
  if (handled) {
    return answer;
  }
  if (message == WM_GETDLGCODE && htmlui::IsPageNavigationKey(wParam)) {
    return htmlui::kPageNavigationDialogCode;
  }
  HWND parent = ::GetParent(m_hWnd);
  // Applies only when the capture goes to another window and the parent does not hold it; the
  // message still continues to CWnd.
  if (message == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) != m_hWnd && ::GetCapture() != parent) {
    if (parent != nullptr) {
      SendMessageW(parent, WM_ENABLE, TRUE, 0);
    }
  }
  if (message == WM_ZM_BEHAVIOR_COMMAND && htmlui::IsBehaviorCommandCode(wParam) && lParam != 0) {
    return OnChildBehaviorCommand(wParam, lParam);
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT ZmHtm_Child::OnChildBehaviorCommand(WPARAM code, LPARAM record) {
  ZmHtm_Command command(htmlui::CommandTextOfRecord(record),
                        reinterpret_cast<const ZmBehavCommandRecord*>(record)->element, nullptr);
  if (HandleHtmlCommand(command)) {
    return 1;
  }
  HWND parent = ::GetParent(m_hWnd);
  return parent != nullptr ? SendMessageW(parent, WM_ZM_BEHAVIOR_COMMAND, code, record) : 0;
}

void ZmHtm_Child::PostNcDestroy() {
  // The object may be gone after this, so nothing may use its members once the call returns.
  if (ownsItself_) {
    delete this;
  }
}
