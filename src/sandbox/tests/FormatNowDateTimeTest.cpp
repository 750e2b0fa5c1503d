/*
 * Checks the text formatted for the current time or short date, with a manual clock held at noon
 * so that results change only when a test advances it. Each call also verifies that the return
 * value agrees with whether text came back.
 */
#include "sandbox/FormatNowDateTime.h"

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
    // Starting from non-empty text shows that a refused flag clears the output instead of leaving
    // it alone.
    std::u16string text = u"before";
    const bool formatted = FormatNowDateTime(flags, text);
    EXPECT_EQ(formatted, !text.empty());
    return text;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scoped_{clock_};
};

TEST_F(FormatNowDateTimeTest, TheTimeLeavesTheSecondsOut) {
  const std::u16string time = Now(kFormatNowTime);
  ASSERT_FALSE(time.empty());
  // 12:00:00 plus 59 seconds is still 12:00; the next second makes it 12:01.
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

TEST_F(FormatNowDateTimeTest, OtherFlagsGiveNothing) {
  for (const DWORD flags : {DWORD{0}, DWORD{0x11 | 0x12}, DWORD{0x1}}) {
    EXPECT_EQ(Now(flags), u"") << flags;
  }
}

}  // namespace
