#pragma once

// What wakes the UI thread for the library's work there, as Chromium's own message window does on Windows: work
// posted from any thread posts a message to a message-only window of the UI thread, and work posted for later sets
// that window's timer for its time. The application's pump, which does the library's loop work after each message it
// dispatches, then runs the work. Without it, work the library's other threads post for the UI thread (Chromium's
// answers among them) waits for the next message the program happens to get: seconds, or for ever, while the user
// does not move the pointer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "crt/WinTypes.h"

namespace webview::fake {

class UiWakeup {
 public:
  // How long, on the process's clock, until the earliest task of the UI queue that is not due yet will be; nothing
  // when none waits for a later time.
  using UntilLaterTask = std::function<std::optional<uint64_t>()>;

  // On the UI thread.
  explicit UiWakeup(UntilLaterTask untilLaterTask);
  ~UiWakeup();
  UiWakeup(const UiWakeup&) = delete;
  UiWakeup& operator=(const UiWakeup&) = delete;

  // Any thread, after a task was posted to the UI queue: one message is on its way until the window has taken it.
  void Wake();
  HWND Window() const { return window_; }

 private:
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A task due now is run by the loop work that follows this message; the timer is for the earliest one after it.
  void SetTimerForLaterTask();

  const UntilLaterTask untilLaterTask_;
  std::atomic<bool> messagePending_{false};
  HWND window_ = nullptr;
};

}  // namespace webview::fake
