#pragma once

#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/ElementRef.h"

namespace hlengine {

class EngineHost;

// Element timers of one window, each on a window timer of its own, so they run on the installed clock.
// A tick goes to the element's handlers; when none of them answers TRUE the timer stops.
class ElementTimers {
 public:
  explicit ElementTimers(EngineHost& host) : host_(host) {}
  ~ElementTimers();
  ElementTimers(const ElementTimers&) = delete;
  ElementTimers& operator=(const ElementTimers&) = delete;

  // 0 ms stops the element's timer with that id; another call for the same pair starts it again.
  void Set(Element& element, UINT milliseconds, UINT_PTR timerId);
  // A window timer went off; false when it is none of these.
  bool Tick(UINT_PTR windowTimerId);
  void StopAll();

 private:
  struct Timer {
    ElementRef element;
    UINT_PTR timerId;
    UINT_PTR windowTimerId;
  };
  void Stop(size_t index);

  EngineHost& host_;
  std::vector<Timer> timers_;
  UINT_PTR nextWindowTimerId_ = 0x48540000;
};

}  // namespace hlengine
