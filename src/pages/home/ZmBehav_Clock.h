#pragma once

// The local time and date in an element, refreshed at attach and every second after. Each clock element keeps
// its own one-second timer of its window until its own detach, so one clock leaving the page stops no other.

#include <map>

#include "behaviors/ZmBehav.h"

class ZmBehav_Clock : public ZmBehav {
 public:
  static constexpr UINT kTickMilliseconds = 1000;

  ZmBehav_Clock();

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // Writes the time and date when the element is or holds the element with id "clock".
  virtual void Refresh(HELEMENT element);

 private:
  static void ClockTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The ticking clock elements and the windows whose timers tick them; the timer's id is the element's handle.
  static std::map<HELEMENT, HWND>& Ticking();
};
