#include "browser/EarlyBrowserStart.h"

#include <utility>

#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

bool ShownAndPainted(HWND window) {
  return window != nullptr && IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE);
}

}  // namespace

EarlyBrowserStart::EarlyBrowserStart(std::function<void()> start) : start_(std::move(start)) {}

// The idle moments of one stretch all come before the display shows what was painted in it; the first moment of
// the next stretch comes after.
void EarlyBrowserStart::OnIdle(LONG idleCount, HWND mainWindow) {
  if (stage_ == Stage::kPictured && idleCount == 0) {
    stage_ = Stage::kStarted;
    start_();
  } else if (stage_ == Stage::kWaiting && ShownAndPainted(mainWindow)) {
    stage_ = Stage::kPictured;
  }
}
