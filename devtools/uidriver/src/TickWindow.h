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

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::function<void()> tick_;
};

}  // namespace uidriver
