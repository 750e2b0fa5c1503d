#pragma once

// An indicator element that blinks once: "my_val" becomes "on", and 180 ms later a timer of its window posts
// event 10040, which turns it "off". Each LED element keeps its own lit state and timer, so LEDs of one
// page never stop or swallow each other's blinks; a blink asked while the LED is lit changes nothing.

#include <map>

#include "behaviors/ZmBehav.h"

class ZmBehav_TwinkleLed : public ZmBehav {
 public:
  static constexpr UINT kLedMilliseconds = 180;

  ZmBehav_TwinkleLed();

  void detached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  // Code 13 switches the LED: "on" becomes "off"; anything else lights it and starts its timer.
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  // Lights the LED with the id in the window of `host`, unless it is lit already.
  virtual void Blink(HELEMENT host, const char* id);

 protected:
  ZmBehav_TwinkleLed(const char* name, UINT subscription);

 private:
  static void LedTimerProc(HWND window, UINT message, UINT_PTR timer, DWORD time);
  // The lit LEDs and the windows whose timers run them; the timer's id is the element's handle.
  static std::map<HELEMENT, HWND>& Lit();
  static void StopTimer(HELEMENT led);
};
