/*
 * Makes a hidden popup window and turns the two session messages into the program's exit. The
 * query informs the suppression object and agrees; the end message acts only if that object
 * confirms it, then marks the shutdown, runs the callback and posts the quit, in that order.
 */
#include "app/object/CTrayWnd.h"

#include "mfc/MessageMap.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/HiddenWindowClass.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

BEGIN_MESSAGE_MAP(CTrayWnd, ShutdownGuardedWnd)
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
END_MESSAGE_MAP()

namespace {

constexpr const char16_t* kClassName = u"ZmTrayOwnerWnd";

}  // namespace

CTrayWnd::CTrayWnd(MessageSuppression& suppression, std::function<void()> endSession)
    : suppression_(suppression), endSession_(std::move(endSession)) {}

BOOL CTrayWnd::CreateHidden() {
  notify::RegisterHiddenWindowClass(kClassName);
  // Without WS_VISIBLE it stays hidden, yet it is a top-level window and not a message-only one,
  // so the session messages reach it.
  return CreateEx(0, kClassName, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
}

BOOL CTrayWnd::OnQueryEndSession() {
  suppression_.OnQueryEndSession();
  return TRUE;
}

void CTrayWnd::OnEndSession(BOOL) {
  // Whether the session really ends is not examined: once asked, the program leaves either way.
  if (!suppression_.OnEndSession()) {
    return;
  }
  notify::SetShuttingDown(true);
  endSession_();
  PostQuitMessage(0);
}
