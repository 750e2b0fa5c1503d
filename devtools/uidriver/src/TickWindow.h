#pragma once

// A hidden window of the user-interface thread whose timer calls the driver. Timer messages come only when
// the thread has no posted message left, so each call finds the loop idle.

#include <functional>

#include "mfc/CWnd.h"

namespace uidriver {

class TickWindow : public CWnd {
 public:
  explicit TickWindow(std::function<void()> tick);
  ~TickWindow() override;

  // False when the window or its timer cannot be made.
  bool Start();
  void Stop();
  // One more call as soon as the thread has run out of messages, ahead of the regular pace: for a result the
  // thread's own work brings, which is there by then.
  void TickWhenIdle();
  // One more call once the thread is idle again and the shortest timer period has passed, ahead of the regular
  // pace: a result another thread brings, as for a command that opens a window of its own accord, is usually
  // there by then and is seen then rather than a tick later.
  void TickSoon();
  // Runs `work` from a posted message of its own, once the current tick has returned: work that runs a modal loop
  // then leaves the ticks free to come meanwhile.
  void Defer(std::function<void()> work);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::function<void()> tick_;
  std::function<void()> deferred_;
};

}  // namespace uidriver
