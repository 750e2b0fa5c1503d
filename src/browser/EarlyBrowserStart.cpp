#include "browser/EarlyBrowserStart.h"

#include <utility>

#include "crt/Clock.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

bool ShownAndPainted(HWND window) {
  return window != nullptr && IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE);
}

void EndIdleStretch(HWND, UINT, UINT_PTR, DWORD) {}

}  // namespace

EarlyBrowserStart::EarlyBrowserStart(std::function<void()> start) : start_(std::move(start)) {}

EarlyBrowserStart::~EarlyBrowserStart() { StopWake(); }

// The idle moments of one stretch all come before the display shows what was painted in it; the start is due
// later still, and comes in the first idle moment of a stretch from then on.
void EarlyBrowserStart::OnIdle(LONG idleCount, HWND mainWindow) {
  const uint64_t now = crt::CurrentClock().TickCount();
  if (stage_ == Stage::kPictured && idleCount == 0 && now >= dueTick_) {
    stage_ = Stage::kStarted;
    StopWake();
    start_();
  } else if (stage_ == Stage::kWaiting && ShownAndPainted(mainWindow)) {
    stage_ = Stage::kPictured;
    dueTick_ = now + kDelayAfterPicture;
    wakeTimer_ = SetTimer(nullptr, 0, kDelayAfterPicture, &EndIdleStretch);
  }
}

void EarlyBrowserStart::StopWake() {
  if (wakeTimer_ != 0) {
    KillTimer(nullptr, std::exchange(wakeTimer_, 0));
  }
}
