/*
 * Blinks an LED element by switching its "my_val" attribute between "on" and "off". Blink starts
 * it through OnChannelNotify, which sets "on" and a timer; LedTimerProc posts kLedTimeUpEvent, and
 * handle_event calls OnChannelNotify again to switch back. Lit() is shared by all instances and
 * maps each lit LED to the window that owns its timer.
 */
#include "pages/statistics/ZmBehav_TwinkleLed.h"

#include <string>
#include <string_view>

#include "hlengine/DomElement.h"
#include "win32/MessageQueue.h"

namespace {

// Mouse, keyboard, focus and behaviour events.
constexpr UINT kLedSubscription = 0x107;

}  // namespace

ZmBehav_TwinkleLed::ZmBehav_TwinkleLed() : ZmBehav_TwinkleLed("ZmBehav_TwinkleLed", kLedSubscription) {}

ZmBehav_TwinkleLed::ZmBehav_TwinkleLed(const char* name, UINT subscription) : ZmBehav(name, subscription) {}

std::map<HELEMENT, HWND>& ZmBehav_TwinkleLed::Lit() {
  static std::map<HELEMENT, HWND> lit;
  return lit;
}

// KillTimer needs the window the timer was set on, hence the one kept in Lit(). Calling this for
// an LED that is not lit does nothing.
void ZmBehav_TwinkleLed::StopTimer(HELEMENT led) {
  if (const auto lit = Lit().find(led); lit != Lit().end()) {
    KillTimer(lit->second, reinterpret_cast<UINT_PTR>(led));
    Lit().erase(lit);
  }
}

void ZmBehav_TwinkleLed::detached(HELEMENT element) {
  StopTimer(element);
  ZmBehav::detached(element);
}

void ZmBehav_TwinkleLed::LedTimerProc(HWND window, UINT, UINT_PTR timer, DWORD) {
  const auto led = reinterpret_cast<HELEMENT>(timer);
  // A Win32 timer repeats until killed, so it is stopped at its first tick. Its id is the
  // element's handle, which is used only while Lit() still has it: a tick may arrive after the LED
  // was detached.
  KillTimer(window, timer);
  if (Lit().contains(led)) {
    htmlayout::dom::element(led).post_event(kLedTimeUpEvent, 0, led);
  }
}

BOOL ZmBehav_TwinkleLed::handle_event(HELEMENT, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd != kLedTimeUpEvent) {
    return FALSE;
  }
  // The qualified name avoids the virtual call: ZmBehav_TrafficLed's override ignores
  // kTrafficBlink, and the LED would stay on.
  ZmBehav_TwinkleLed::OnChannelNotify(event.heTarget, AppEvent::kTrafficBlink);
  return TRUE;
}

void ZmBehav_TwinkleLed::OnChannelNotify(HELEMENT element, AppEvent event) {
  if (event != AppEvent::kTrafficBlink || element == nullptr) {
    return;
  }
  htmlayout::dom::element led(element);
  const char16_t* value = led.get_attribute("my_val");
  // The same event serves both ways: on an LED that is "on" it switches off and stops the timer,
  // otherwise it lights the LED and starts one.
  if (value != nullptr && std::u16string_view(value) == u"on") {
    led.set_attribute("my_val", u"off");
    StopTimer(element);
    return;
  }
  led.set_attribute("my_val", u"on");
  const HWND window = led.get_element_hwnd(false);
  Lit()[element] = window;
  SetTimer(window, reinterpret_cast<UINT_PTR>(element), kLedMilliseconds, &LedTimerProc);
}

void ZmBehav_TwinkleLed::Blink(HELEMENT host, const char* id) {
  const htmlayout::dom::element led = htmlayout::dom::element(host).root().find_first((std::string("#") + id).c_str());
  // A lit LED is skipped, since a second event would switch it off before its time.
  if (led.is_valid() && !Lit().contains(led)) {
    ZmBehav_TwinkleLed::OnChannelNotify(led, AppEvent::kTrafficBlink);
  }
}
