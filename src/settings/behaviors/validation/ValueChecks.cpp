/*
 * Checks port lists and e-mail addresses as text, without converting digits to numbers. A port
 * list is split at commas; an entry of digits alone goes straight to the port limit test, and
 * another entry is split at "-" first. The first entry that fails sets the message and ends the
 * check, while the e-mail checks give only a yes or no.
 */
#include "settings/behaviors/validation/ValueChecks.h"

#include <algorithm>
#include <vector>

#include "crt/Format.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr UINT kPortOutOfRange = 4071;
constexpr UINT kEnterPortsOrRanges = 4072;
constexpr UINT kNotPortOrRange = 4073;
constexpr std::u16string_view kHighestPort = u"65535";

// The pieces are views into the caller's text, so that text must outlive them. "80,,443" gives
// "80" and "443".
std::vector<std::u16string_view> SplitDroppingEmpty(std::u16string_view text, char16_t delimiter) {
  std::vector<std::u16string_view> pieces;
  while (!text.empty()) {
    const size_t end = std::min(text.find(delimiter), text.size());
    if (end > 0) {
      pieces.push_back(text.substr(0, end));
    }
    // The last piece has no delimiter after it, so the step is capped at the text's end; removing
    // more than remains is undefined.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return pieces;
}

// Expects at least one digit. "00080" becomes "80", and "000" keeps its last zero.
std::u16string_view WithoutLeadingZeros(std::u16string_view digits) {
  const size_t first = digits.find_first_not_of(u'0');
  return first == std::u16string_view::npos ? digits.substr(digits.size() - 1) : digits.substr(first);
}

// Compared by their digits, so a number of any length is judged as written and none wraps into range.
bool IsPortNumber(std::u16string_view digits, std::u16string& message) {
  const std::u16string_view number = WithoutLeadingZeros(digits);
  // Digit strings of equal length sort like their numbers: "70000" fails against "65535", while
  // "8080" passes by being shorter.
  if (number.size() < kHighestPort.size() || (number.size() == kHighestPort.size() && number <= kHighestPort)) {
    return true;
  }
  message = crt::FormatW(htmlui::LanguageString(kPortOutOfRange).c_str(), number);
  return false;
}

bool IsPortRange(std::u16string_view entry, std::u16string& message) {
  const std::vector<std::u16string_view> ends = SplitDroppingEmpty(entry, u'-');
  if (ends.size() != 2) {
    message = htmlui::LanguageString(kNotPortOrRange) + u'\n' + htmlui::LanguageString(kEnterPortsOrRanges);
    return false;
  }
  if (!IsAllDigits(ends[0]) || !IsAllDigits(ends[1])) {
    return true;
  }
  return IsPortNumber(ends[0], message) && IsPortNumber(ends[1], message);
}

bool IsEmailAsciiUnit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
         unit == u'-' || unit == u'.' || unit == u'@' || unit == u'_';
}

}  // namespace

bool IsAllDigits(std::u16string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
}

bool IsPortNumberInRange(std::u16string_view text, std::u16string& message) {
  // A text that is empty or holds only commas has no entries and passes.
  for (const std::u16string_view entry : SplitDroppingEmpty(text, u',')) {
    const bool valid = IsAllDigits(entry) ? IsPortNumber(entry, message) : IsPortRange(entry, message);
    if (!valid) {
      return false;
    }
  }
  return true;
}

bool IsEmailAddress(std::u16string_view text) {
  const size_t at = text.find(u'@');
  if (at == std::u16string_view::npos || text.find(u'@', at + 1) != std::u16string_view::npos) {
    return false;
  }
  const size_t dot = text.find(u'.', at + 1);
  return dot != std::u16string_view::npos && dot + 1 < text.size();
}

bool IsEmailAscii(std::u16string_view text) { return std::ranges::all_of(text, IsEmailAsciiUnit); }

bool CheckFieldValue(std::u16string_view text, const char16_t* validation, std::u16string& message) {
  // The null test comes first because a string view cannot be built from a null pointer.
  if (validation == nullptr || std::u16string_view(validation) != u"ports_list") {
    return true;
  }
  return IsPortNumberInRange(text, message);
}
