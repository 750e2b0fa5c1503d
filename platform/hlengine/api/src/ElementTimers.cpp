/*
 * Runs element timers on window timers, one for each record in timers_. Starting a timer stores
 * the element, its own timer id and a fresh window timer id; a tick is matched by the window timer
 * id and handed to the element's handlers. A restart, an unanswered tick and the final cleanup all
 * end in Stop, which keeps the list and the window's timers in step.
 */
#include "ElementTimers.h"

#include "Dispatch.h"
#include "EngineHost.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "win32/MessageQueue.h"

namespace hlengine {

ElementTimers::~ElementTimers() { StopAll(); }

void ElementTimers::StopAll() {
  while (!timers_.empty()) {
    Stop(timers_.size() - 1);
  }
}

void ElementTimers::Set(Element& element, UINT milliseconds, UINT_PTR timerId) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].element.Get() == &element && timers_[i].timerId == timerId) {
      Stop(i);
      break;
    }
  }
  if (milliseconds == 0 || !host_.Window()) {
    return;
  }
  // A restart gets a new id, so a tick still queued for the old window timer matches no record.
  const UINT_PTR windowTimerId = nextWindowTimerId_++;
  if (!SetTimer(host_.Window(), windowTimerId, milliseconds, nullptr)) {
    return;
  }
  timers_.push_back({ElementRef(element), timerId, windowTimerId});
}

bool ElementTimers::Tick(UINT_PTR windowTimerId) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (timers_[i].windowTimerId != windowTimerId) {
      continue;
    }
    // A copy, because a handler may change timers_ and move or erase the record.
    const ElementRef element = timers_[i].element;
    bool keep = false;
    // A passive element, or one now in another document, gets no tick and its timer stops.
    if (!IsPassive(*element) && element->OwnerDocument() == &host_.Doc()) {
      DispatchScope scope;
      TIMER_PARAMS params;
      params.timerId = timers_[i].timerId;
      keep = CallHandlers(*element, HANDLE_TIMER, &params) != HandledBy::kNobody;
    }
    // The handler may have set or stopped timers: look the timer up again.
    if (!keep) {
      for (size_t j = 0; j < timers_.size(); ++j) {
        if (timers_[j].windowTimerId == windowTimerId) {
          Stop(j);
        }
      }
    }
    return true;
  }
  return false;
}

void ElementTimers::Stop(size_t index) {
  const Timer timer = std::move(timers_[index]);
  timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(index));
  if (host_.Window()) {
    KillTimer(host_.Window(), timer.windowTimerId);
  }
}

}  // namespace hlengine
