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

constexpr uint32_t kDay = 86400000;
constexpr uint32_t kHour = 3600000;
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kSecond = 1000;

std::u16string UnknownErrorText(uint32_t code) {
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
