/*
 * Decides for pumped and handled messages whether they go on, with one state word and one start
 * tick shared by both filters. The creation or destruction of a live top-level window, or a pumped
 * session-end query, makes Start open the suppression, which drops that message too.
 * OnQueryEndSession has to come before OnEndSession, which otherwise returns false.
 */
#include "app/object/MessageSuppression.h"

#include <cstdlib>

#include "crt/Clock.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

bool MessageSuppression::FilterPumped(MSG* message, bool shuttingDown) {
  if (message == nullptr || shuttingDown) {
    return false;
  }
  if (Suppressing()) {
    if (IsOwnMessage(message->message)) {
      return false;
    }
    *message = MSG{};
    return true;
  }
  if (!IsLiveTopLevel(message->hwnd)) {
    return false;
  }
  if (message->message != WM_CREATE && message->message != WM_DESTROY && message->message != WM_QUERYENDSESSION) {
    return false;
  }
  Start(message);
  return true;
}

bool MessageSuppression::FilterHandled(MSG* message, bool insideSend) {
  // Unlike in FilterPumped, a message dropped here while suppression runs keeps its record; only
  // the one that starts it is zeroed.
  if (Suppressing()) {
    return !IsOwnMessage(message->message);
  }
  if (!insideSend || !IsLiveTopLevel(message->hwnd)) {
    return false;
  }
  if (message->message != WM_CREATE && message->message != WM_DESTROY) {
    return false;
  }
  Start(message);
  return true;
}

bool MessageSuppression::OnEndSession() {
  if ((state_ & kQueryEndSessionSeen) == 0) {
    return false;
  }
  state_ |= kEndSessionHandled;
  return true;
}

bool MessageSuppression::Suppressing() {
  if ((state_ & kSuppressing) == 0) {
    return false;
  }
  // A signed difference, so the window also ends after the tick count wraps around.
  const auto elapsed = static_cast<int32_t>(GetTickCount() - start_);
  // From a start of 0xFFFFFF00 to a tick of 0x100 the difference is 512, so suppression goes on.
  if (std::abs(static_cast<int64_t>(elapsed)) < kWindowMilliseconds) {
    return true;
  }
  state_ = 0;
  return false;
}

void MessageSuppression::Start(MSG* message) {
  start_ = GetTickCount();
  state_ = kSuppressing;
  *message = MSG{};
}

bool MessageSuppression::IsOwnMessage(UINT message) {
  return message >= WM_USER || message == WM_KICKIDLE || message == WM_TIMER || message == WM_QUIT;
}

bool MessageSuppression::IsLiveTopLevel(HWND window) {
  return IsWindow(window) && (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & WS_CHILD) == 0;
}
