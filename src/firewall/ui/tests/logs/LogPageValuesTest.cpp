// What the firewall log page reads off its fields: time-unit words, typed counts and the clearing cut-off.

#include "firewall/ui/logs/LogPageValues.h"

#include <gtest/gtest.h>

namespace {

// The whole word has to match, so "year" counts as weeks like any unknown word. A month is 30 days
// and a year 365.
TEST(LogPageValuesTest, TimeUnitWordsInAnyCaseAndAnyOtherWordIsWeeks) {
  const struct {
    const char16_t* word;
    int index;
    int64_t seconds;
  } cases[] = {{u"minutes", 0, 60},    {u"Hours", 1, 3'600},        {u"DAYS", 2, 86'400},
               {u"weeks", 3, 604'800}, {u"months", 4, 2'592'000},   {u"years", 5, 31'536'000},
               {u"", 3, 604'800},      {u"fortnights", 3, 604'800}, {u"year", 3, 604'800}};
  for (const auto& entry : cases) {
    const fw_log::TimeUnit unit = fw_log::TimeUnitOfWord(entry.word);
    EXPECT_EQ(unit.index, entry.index);
    EXPECT_EQ(unit.seconds, entry.seconds);
  }
}

// Only digits 0 to 9 over the whole text count. A number too large for 32 bits gives 1 as well and
// is not cut to the largest value.
TEST(LogPageValuesTest, ACountThatIsNoPositiveIntegerIsOne) {
  const struct {
    const char16_t* text;
    int32_t count;
  } cases[] = {{u"7", 7},     {u"100", 100}, {u"abc", 1}, {u"-1", 1},          {u"0", 1},
               {u"", 1},      {u"2x", 1},    {u" 3", 1},  {u"99999999999", 1}, {u"2147483647", 2147483647},
               {u"\u0661", 1}};
  for (const auto& entry : cases) {
    EXPECT_EQ(fw_log::CountOfText(entry.text), entry.count) << static_cast<int>(entry.text[0]);
  }
}

TEST(LogPageValuesTest, TheCutOffCountsBackIn64Bits) {
  constexpr int64_t kNow = 1'800'000'000;
  // 100 years are 3,153,600,000 s, more than a signed 32-bit number holds; the cut-off is
  // -1,353,600,000, before 1970.
  EXPECT_EQ(fw_log::ClearingCutOff(kNow, 100, fw_log::TimeUnitOfWord(u"years")), kNow - 3'153'600'000LL);
  EXPECT_EQ(fw_log::ClearingCutOff(kNow, 2147483647, fw_log::TimeUnitOfWord(u"years")),
            kNow - 2147483647LL * 31'536'000LL);
}

}  // namespace
