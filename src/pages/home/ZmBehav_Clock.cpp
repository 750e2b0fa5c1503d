/*
 * Drives clock elements from window timers through posted events. Attaching records the element in
 * a map, posts a first event and starts the timer; each tick posts a refresh event, and
 * handle_event answers both kinds by calling Refresh. The map is static because the timer
 * procedure receives no object, only the timer id that doubles as the element's handle.
 */
#include "pages/home/ZmBehav_Clock.h"

#include <string>

#include "hlengine/DomElement.h"
#include "sandbox/securedesktop/FormatNowDateTime.h"
#include "win32/MessageQueue.h"

namespace {

void SetControlText(const htmlayout::dom::element& element, DWORD flags) {
  std::u16string text;
  FormatNowDateTime(flags, text);
  htmlayout::dom::element(element).set_value(json::value(text));
}

}  // namespace

ZmBehav_Clock::ZmBehav_Clock() : ZmBehav("ZmBehav_Clock", HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT) {}

std::map<HELEMENT, HWND>& ZmBehav_Clock::Ticking() {
  static std::map<HELEMENT, HWND> ticking;
  return ticking;
}

void ZmBehav_Clock::attached(HELEMENT element) {
  const htmlayout::dom::element clock(element);
  const HWND window = clock.get_element_hwnd(true);
  // Recorded before the timer starts, so that ticks find the element. The window is kept because
  // KillTimer needs the same window and id that SetTimer got.
  Ticking()[element] = window;
  clock.post_event(kValueChangedEvent, 0, element);
  SetTimer(window, reinterpret_cast<UINT_PTR>(element), kTickMilliseconds, &ClockTimerProc);
}

void ZmBehav_Clock::detached(HELEMENT element) {
  if (const auto ticking = Ticking().find(element); ticking != Ticking().end()) {
    KillTimer(ticking->second, reinterpret_cast<UINT_PTR>(element));
    Ticking().erase(ticking);
  }
  ZmBehav::detached(element);
}

void ZmBehav_Clock::ClockTimerProc(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto element = reinterpret_cast<HELEMENT>(timer);
  // KillTimer does not remove timer messages already in the queue, so a tick may still come after
  // detach; the lookup keeps it from using a handle that is gone.
  if (Ticking().contains(element)) {
    htmlayout::dom::element(element).post_event(kRefreshEvent, 0, element);
  }
}

BOOL ZmBehav_Clock::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kValueChangedEvent || event.cmd == kRefreshEvent) {
    Refresh(element);
    return TRUE;
  }
  return ZmBehav::handle_event(element, event);
}

void ZmBehav_Clock::Refresh(HELEMENT element) {
  const htmlayout::dom::element clock(element);
  if (!clock.test("#clock") && !clock.find_first("#clock").is_valid()) {
    return;
  }
  if (const htmlayout::dom::element time = clock.find_first(".time"); time.is_valid()) {
    SetControlText(time, kFormatNowTime);
  }
  if (const htmlayout::dom::element date = clock.find_first(".date"); date.is_valid()) {
    SetControlText(date, kFormatNowShortDate);
  }
}
