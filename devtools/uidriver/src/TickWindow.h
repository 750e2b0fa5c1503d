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
  // One more call once the thread is idle again and the shortest timer period has passed, ahead of the regular
  // pace: what a posted command starts is usually done by then, and its result is seen then rather than a tick
  // later.
  void TickWhenIdle();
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
