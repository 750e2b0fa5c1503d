/*
 * Turns the page's texts into values that can be used whatever was typed, falling back to a
 * default instead of reporting an error. A unit's index selects the range to read and its seconds
 * set the clearing cut-off, so both must mean the same span.
 */
#include "firewall/ui/logs/LogPageValues.h"

#include <charconv>
#include <string>

#include "crt/CaseFold.h"

namespace fw_log {
namespace {

struct UnitWord {
  std::u16string_view word;
  TimeUnit unit;
};

constexpr TimeUnit kWeeks{3, 604'800};

constexpr UnitWord kUnitWords[] = {{u"minutes", {0, 60}}, {u"hours", {1, 3'600}},      {u"days", {2, 86'400}},
                                   {u"weeks", kWeeks},    {u"months", {4, 2'592'000}}, {u"years", {5, 31'536'000}}};

}  // namespace

TimeUnit TimeUnitOfWord(std::u16string_view word) {
  for (const UnitWord& entry : kUnitWords) {
    if (crt::EqualsIgnoreAsciiCase(word, entry.word)) {
      return entry.unit;
    }
  }
  return kWeeks;
}

int32_t CountOfText(std::u16string_view text) {
  std::string digits;
  for (const char16_t unit : text) {
    // Checked before the narrowing cast, which would turn U+0131 into the digit 1.
    if (unit > 0x7F) {
      return 1;
    }
    digits += static_cast<char>(unit);
  }
  int32_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // Rejects empty text, trailing characters as in "12a", and counts too large for 32 bits.
  if (error != std::errc() || end != digits.data() + digits.size() || count < 1) {
    return 1;
  }
  return count;
}

int64_t ClearingCutOff(int64_t now, int32_t count, const TimeUnit& unit) { return now - int64_t{count} * unit.seconds; }

}  // namespace fw_log
