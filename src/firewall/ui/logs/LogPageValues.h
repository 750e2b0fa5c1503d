#pragma once

// What the firewall log page reads off its fields: the time-unit words of its drop-downs, the counts typed
// beside them, and how far back clearing reaches.

#include <cstdint>
#include <string_view>

namespace fw_log {

struct TimeUnit {
  // The lists' unit: 0 minutes, 1 hours, 2 days, 3 weeks, 4 months, 5 years.
  int index;
  int64_t seconds;
};

// "minutes" ... "years" in any case; any other word is weeks.
TimeUnit TimeUnitOfWord(std::u16string_view word);
// A count the page gives: a positive decimal integer, anything else 1, so that no range or cut-off reaches
// into the future.
int32_t CountOfText(std::u16string_view text);
// Seconds since 1970: records older than this are cleared. 64 bits hold any count of years.
int64_t ClearingCutOff(int64_t now, int32_t count, const TimeUnit& unit);

}  // namespace fw_log
