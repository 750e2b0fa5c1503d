/*
 * Converts between the controls of a schedule page and one number of seconds, whose meaning
 * depends on the schedule type. For "Once" it is a moment since 1970 in UTC; for "Weekly" and
 * "Monthly" it counts from the start of day 1; otherwise it is the time of day. The number does
 * not carry the type: getValue takes it from the combo, setValue from "shced_type_value", which
 * handle_event updates on each new choice. So that element must hold the type before setValue
 * runs.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyScheduler.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "crt/LeadingNumber.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"
#include "hlengine/Value.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/behaviors/properties/PropertyElements.h"

namespace {

using htmlayout::dom::element;
using settings::ControlText;
using settings::SetControlText;

constexpr int64_t kSecondsPerDay = 86400;
// handle_event compares the whole code, so a selection change without the HANDLED flag goes to the
// base instead.
constexpr UINT kTypeChosen = SELECT_SELECTION_CHANGED | HANDLED;

element ById(HELEMENT control, std::u16string_view id) { return GetElementByIdInSameWindowOf(control, id); }

// An integer the control holds; `fallback` when it holds none.
int IntegerOf(const element& control, int fallback) {
  if (!control.is_valid()) {
    return fallback;
  }
  const json::value value = control.get_value();
  return value.is_int() ? value.get(fallback) : fallback;
}

void SetInteger(element control, int64_t number) {
  if (control.is_valid()) {
    control.set_value(json::value(static_cast<int>(number)));
  }
}

// Only a plain name can become an attribute selector; anything else names no row.
bool IsPlainName(std::u16string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
  });
}

element TypeRow(const element& control, std::u16string_view type) {
  if (!IsPlainName(type)) {
    return {};
  }
  // The type's name is itself the attribute that marks its row: "Weekly" looks for "#time_details
  // > tr[Weekly]".
  return control.find_first((u"#time_details > tr[" + std::u16string(type) + u"]").c_str());
}

// Only adds the mark; handle_event removes the one from the previous row first.
void MarkActualRow(const element& control, std::u16string_view type) {
  element row = TypeRow(control, type);
  if (row.is_valid()) {
    row.set_attribute("actual", u"1");
  }
}

std::vector<int> DateNumbers(std::u16string_view date) {
  std::vector<int> numbers;
  size_t start = 0;
  while (start <= date.size()) {
    const size_t end = std::min(date.find(u'-', start), date.size());
    // Empty parts are dropped: "2024-3-9" gives three numbers, "2024--9" only two, which OnceTime
    // does not take as a date.
    if (end > start) {
      numbers.push_back(static_cast<int>(crt::LeadingInt64(date.substr(start, end - start))));
    }
    start = end + 1;
  }
  return numbers;
}

int64_t ClampedTimeOfDay(HELEMENT control, int& hour, int& minute) {
  // The cast to unsigned turns a negative number into a huge one, so it ends at the upper limit,
  // not at 0. Hour 7 and minute 30 give 25200 + 1800 = 27000.
  hour = static_cast<int>(
      std::min<uint32_t>(static_cast<uint32_t>(crt::LeadingInt64(ControlText(ById(control, u"hour")))), 23));
  minute = static_cast<int>(
      std::min<uint32_t>(static_cast<uint32_t>(crt::LeadingInt64(ControlText(ById(control, u"minute")))), 59));
  return static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60;
}

int64_t OnceTime(HELEMENT control, int hour, int minute, int64_t timeOfDay) {
  const element date = ById(control, u"date");
  const std::vector<int> numbers = DateNumbers(ControlText(date));
  if (!date.is_valid() || numbers.size() != 3) {
    return timeOfDay;
  }
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so "2024-3-9" becomes 124, 2 and 9. Zeros,
  // as in the "0-0-0" of ShowLocalTime, are not shifted below 0.
  local.tm_year = numbers[0] != 0 ? numbers[0] - 1900 : 0;
  local.tm_mon = numbers[1] != 0 ? numbers[1] - 1 : 0;
  local.tm_mday = numbers[2];
  local.tm_hour = hour;
  local.tm_min = minute;
  // Lets the runtime work out whether daylight saving time applies on that date; a fixed 0 would
  // move summer times by an hour.
  local.tm_isdst = -1;
  const int64_t time = _mktime64(&local);
  // -1 reports a date that cannot be converted, such as one before 1970; the current time is used
  // then.
  return time != -1 ? time : _time64(nullptr);
}

void ShowLocalTime(HELEMENT control, int64_t time, int64_t& hour, int64_t& minute) {
  const std::tm* local = _localtime64(&time);
  std::u16string date = u"0-0-0";
  // These stay -1 when the time cannot be converted, and setValue then writes them to the hour and
  // minute controls.
  hour = -1;
  minute = -1;
  if (local != nullptr) {
    date = crt::Utf8ToUtf16(std::to_string(local->tm_year + 1900) + "-" + std::to_string(local->tm_mon + 1) + "-" +
                            std::to_string(local->tm_mday));
    hour = local->tm_hour;
    minute = local->tm_min;
  }
  SetControlText(ById(control, u"date"), date);
}

}  // namespace

void ZmBehav_PropertyScheduler::detached(HELEMENT element) {
  IZemroCore* core = application_.Core();
  // The schedule is applied once, when the control leaves the page, rather than on each change;
  // elements of another type skip this.
  if (core != nullptr && htmlayout::dom::element(element).test(u"[type=DustRanger]")) {
    core->ApplyDustRangerSchedule();
  }
  ZmBehav::detached(element);
}

BOOL ZmBehav_PropertyScheduler::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd != kTypeChosen) {
    return ZmBehav::handle_event(element, event);
  }
  const htmlayout::dom::element combo = ById(element, u"schedule_type_combo");
  // The event's target may lie inside the drop-down, so its enclosing widget is compared with the
  // combo. Choices made in other drop-downs are ignored.
  const htmlayout::dom::element chooser = htmlayout::dom::element(event.heTarget).find_nearest_parent(u"widget");
  if (!combo.is_valid() || chooser != combo) {
    return FALSE;
  }
  const htmlayout::dom::element control(element);
  htmlayout::dom::element previous = control.find_first(u"#time_details > tr[actual]");
  if (previous.is_valid()) {
    previous.remove_attribute("actual");
  }
  const std::u16string type = ControlText(combo);
  MarkActualRow(control, type);
  SetControlText(ById(element, u"shced_type_value"), type);
  return FALSE;
}

uint32_t ZmBehav_PropertyScheduler::getValue(HELEMENT element, std::u16string& text) {
  const htmlayout::dom::element combo = ById(element, u"schedule_type_combo");
  if (!combo.is_valid()) {
    return kPartMissing;
  }
  const std::u16string type = ControlText(combo);
  int hour = 0;
  int minute = 0;
  int64_t value = ClampedTimeOfDay(element, hour, minute);
  if (type == u"Once") {
    value = OnceTime(element, hour, minute, value);
  } else if (type == u"Weekly") {
    // Weekday 1 adds nothing. Weekday 3 at 07:30 gives 2 * 86400 + 27000 = 199800.
    value += (static_cast<int64_t>(IntegerOf(ById(element, u"weekday"), 0)) - 1) * kSecondsPerDay;
  } else if (type == u"Monthly") {
    const int day = IntegerOf(ById(element, u"launch_day"), 1);
    // Day 0 counts as day 1, so both add nothing to the time of day.
    value += (static_cast<int64_t>(day == 0 ? 1 : day) - 1) * kSecondsPerDay;
  }
  text = crt::Utf8ToUtf16(std::to_string(value));
  return kOk;
}

uint32_t ZmBehav_PropertyScheduler::setValue(HELEMENT element, const std::u16string& text) {
  const htmlayout::dom::element stored = ById(element, u"shced_type_value");
  if (!stored.is_valid()) {
    return kPartMissing;
  }
  const std::u16string type = ControlText(stored);
  MarkActualRow(htmlayout::dom::element(element), type);
  SetControlText(ById(element, u"schedule_type_combo"), type);
  // An empty text stands for the current time.
  const int64_t value = text.empty() ? _time64(nullptr) : crt::LeadingInt64(text);
  // Undoes the sums of getValue: 199800 gives minute 3330 % 60 = 30, hour 55 % 24 = 7 and, further
  // down, weekday 2 + 1 = 3.
  int64_t minute = (value / 60) % 60;
  int64_t hour = (value / 3600) % 24;
  if (type == u"Once" || type.empty()) {
    // The value is a UTC moment here, so the hour and minute divided out above are replaced by
    // local ones.
    ShowLocalTime(element, value, hour, minute);
  } else if (type == u"Weekly") {
    SetInteger(ById(element, u"weekday"), value / kSecondsPerDay + 1);
  } else if (type == u"Monthly") {
    const int64_t day = value / kSecondsPerDay + 1;
    SetInteger(ById(element, u"launch_day"), day == 0 ? 1 : day);
  }
  SetInteger(ById(element, u"hour"), hour);
  SetInteger(ById(element, u"minute"), minute);
  return kOk;
}
