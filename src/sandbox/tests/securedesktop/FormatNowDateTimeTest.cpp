/*
 * Checks the text made from the current date and time, with a manual clock set to noon on 14 March
 * 2025. Expected texts come from the locale or from the function's own single parts, so no
 * language's format is written into the tests.
 */
#include "sandbox/securedesktop/FormatNowDateTime.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/LocaleFormat.h"

namespace {

class FormatNowDateTimeTest : public ::testing::Test {
 protected:
  FormatNowDateTimeTest() {
    SYSTEMTIME noon{};
    noon.wYear = 2025;
    noon.wMonth = 3;
    noon.wDay = 14;
    noon.wHour = 12;
    clock_.SetSystemTime(noon);
  }
  static std::u16string Now(DWORD flags) {
    // Starts non-empty so that a refused call must clear the text; "before" left in place would
    // fail the next check.
    std::u16string text = u"before";
    const bool formatted = FormatNowDateTime(flags, text);
    EXPECT_EQ(formatted, !text.empty());
    return text;
  }

  crt::ManualClock clock_;
  // Declared after clock_ because it refers to it; it is therefore also destroyed first.
  crt::ScopedClock scoped_{clock_};
};

TEST_F(FormatNowDateTimeTest, TheTimeLeavesTheSecondsOut) {
  const std::u16string time = Now(kFormatNowTime);
  ASSERT_FALSE(time.empty());
  // From 12:00:00 to 12:00:59 the text stays the same, and one more second changes the minute.
  clock_.Advance(59 * 1000);
  EXPECT_EQ(Now(kFormatNowTime), time) << "seconds are not shown";
  clock_.Advance(1000);
  EXPECT_NE(Now(kFormatNowTime), time);
}

TEST_F(FormatNowDateTimeTest, TheDateIsTheLocalesShortDate) {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  char16_t expected[64] = {};
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, expected, 64), 0);
  EXPECT_EQ(Now(kFormatNowShortDate), expected);
}

TEST_F(FormatNowDateTimeTest, TheFlagsChooseThePartsTheirOrderAndWhatIsBetween) {
  const std::u16string time = Now(kFormatNowTime);
  const std::u16string date = Now(kFormatNowShortDate);
  struct Case {
    DWORD flags;
    std::u16string expected;
  };
  // 0x04 puts the time first and 0x08 the date. 0x10 adds a space and 0x20 a line break, with the
  // space winning when both are set (0x38). A separator without an order (0x30) gives nothing.
  const Case cases[] = {
      {0x00, u""},
      {0x01, time},
      {0x02, date},
      {0x03, u""},
      {0x13, u""},
      {0x04, time + date},
      {0x08, date + time},
      {0x14, time + u" " + date},
      {kFormatNowDateAndTime, date + u" " + time},
      {0x28, date + u"\n" + time},
      {0x38, date + u" " + time},
      {0x30, u""},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(Now(test.flags), test.expected) << test.flags;
  }
}

}  // namespace
