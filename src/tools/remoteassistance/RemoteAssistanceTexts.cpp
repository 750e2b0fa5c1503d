/*
 * Turns numeric codes and a millisecond count into text for the user. A code is looked up in a
 * constant table that gives a string id, and the language module supplies the string; codes
 * outside the tables take a general text instead. RemoteControlErrorText joins two such lookups,
 * one for the facility and one for the error. Nothing here keeps state between calls.
 */
#include "tools/remoteassistance/RemoteAssistanceTexts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/Format.h"
#include "crt/WinTypes.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr std::array<std::pair<uint32_t, UINT>, 6> kKnownErrors = {{
    {2, 61226},
    {6, 61226},
    {0x1000E, 61227},
    {0x10018, 61231},
    {0x1001E, 61232},
    {0x1001F, 61233},
}};
constexpr UINT kUnknownErrorText = 61230;
constexpr char16_t kUnknownErrorFallback[] = u"- code: 0x%lx";
constexpr size_t kLongestSessionTime = 99;

constexpr std::array<std::pair<int32_t, UINT>, 5> kFacilityTexts = {{
    {1, 61239},
    {2, 61260},
    {3, 61284},
    {4, 61261},
    {5, 61283},
}};
constexpr char16_t kUnknownFacility[] = u"Unknown Err Facility";
constexpr std::array<std::pair<int32_t, UINT>, 9> kRemoteControlErrors = {{
    {2, 61241},
    {3, 61262},
    {4, 61263},
    {5, 61264},
    {6, 61389},
    {501, 61243},
    {900, 61282},
    {999, 61281},
    {500, 61242},
}};
constexpr int32_t kWrongLogin = 1;
constexpr int32_t kErrorWithNumber = 500;
constexpr UINT kWrongLoginText = 61240;
constexpr UINT kOtherRemoteControlError = 61244;
constexpr UINT kLostPasswordLinkText = 574;
// The doubled percent sign is needed because the string passes through the formatter, which turns
// 50%% into 50%. The address must come first and the visible text second.
constexpr char16_t kLostPasswordLink[] =
    u"\n<div .hyper style=\"margin-left:50%%;\" zm_command=\"app:open_url\" url=\"%s\" >%s</div>";

constexpr uint32_t kDay = 86400000;
constexpr uint32_t kHour = 3600000;
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kSecond = 1000;

std::u16string UnknownErrorText(uint32_t code) {
  // Without a language text the number still shows: code 0x10 then gives "- code: 0x10".
  const std::u16string format = htmlui::LanguageString(kUnknownErrorText);
  const auto value = static_cast<unsigned long>(code);
  return format.empty() ? crt::FormatW(kUnknownErrorFallback, value) : FormatCheckedW(format, value);
}

}  // namespace

std::u16string GetErrorCodeText(uint32_t code) {
  const auto* known = std::find_if(kKnownErrors.begin(), kKnownErrors.end(),
                                   [code](const std::pair<uint32_t, UINT>& entry) { return entry.first == code; });
  const std::u16string text =
      known != kKnownErrors.end() ? htmlui::LanguageString(known->second) : UnknownErrorText(code);
  return text.empty() ? u" " : text;
}

// Splits by division and remainder: 93784000 ms is 1 day with 7384000 left, then 2 hours, 3
// minutes and 4 seconds, so "1 days 2:3:4". 65000 ms gives "1:5". The largest input comes to "49
// days 17:2:47".
std::u16string FormatSessionTime(uint32_t milliseconds) {
  const auto days = static_cast<long>(milliseconds / kDay);
  uint32_t rest = milliseconds % kDay;
  const auto hours = static_cast<long>(rest / kHour);
  rest %= kHour;
  const auto minutes = static_cast<long>(rest / kMinute);
  const auto seconds = static_cast<long>(rest % kMinute / kSecond);
  std::u16string text;
  if (days != 0) {
    text = crt::FormatW(u"%ld days %ld:%ld:%ld", days, hours, minutes, seconds);
  } else if (hours != 0) {
    text = crt::FormatW(u"%ld:%ld:%ld", hours, minutes, seconds);
  } else {
    text = crt::FormatW(u"%ld:%ld", minutes, seconds);
  }
  if (text.size() > kLongestSessionTime) {
    text.resize(kLongestSessionTime);
  }
  return text;
}

namespace {

// The result points into the table itself, so the table must outlive it, as the constant tables
// above do. Null means the key is not listed.
template <size_t Count>
const UINT* FindText(const std::array<std::pair<int32_t, UINT>, Count>& table, int32_t key) {
  const auto found = std::find_if(table.begin(), table.end(), [key](const auto& entry) { return entry.first == key; });
  return found != table.end() ? &found->second : nullptr;
}

std::u16string FacilityText(int32_t facility) {
  const UINT* text = FindText(kFacilityTexts, facility);
  return text != nullptr ? htmlui::LanguageString(*text) : std::u16string(kUnknownFacility);
}

// The wrong login is settled before the table, because its text needs the link added. Only code
// 500 puts the extra number into its text; for other codes it is ignored.
std::u16string ErrorText(int32_t code, int32_t extra) {
  if (code == kWrongLogin) {
    return htmlui::LanguageString(kWrongLoginText) +
           FormatCheckedW(kLostPasswordLink, kLostPasswordAddress, htmlui::LanguageString(kLostPasswordLinkText));
  }
  const UINT* text = FindText(kRemoteControlErrors, code);
  if (text == nullptr) {
    return htmlui::LanguageString(kOtherRemoteControlError);
  }
  return code == kErrorWithNumber ? FormatCheckedW(htmlui::LanguageString(*text), extra)
                                  : htmlui::LanguageString(*text);
}

}  // namespace

// Facility 9 with code 7 is in neither table, so the result is "Unknown Err Facility", a line
// break and text 61244.
std::u16string RemoteControlErrorText(int32_t facility, int32_t code, int32_t extra) {
  return FacilityText(facility) + u"\n" + ErrorText(code, extra);
}
