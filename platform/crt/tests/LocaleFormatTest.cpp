/*
 * Checks how numbers, dates and times are written for a locale, either by the locale's own picture
 * or by one from the caller. The parameterised tests format into a 64-unit buffer and compare the
 * text, and the others cover refused input, buffer sizes and the current time. A null picture
 * selects the locale's own, with flags choosing or trimming it. The last test puts a manual clock
 * in place, so that "now" is a fixed moment.
 */
#include "crt/LocaleFormat.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

struct NumberCase {
  LCID locale;
  std::u16string value;
  std::u16string expected;
};

class NumberFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, FollowsTheLocalesPicture) {
  WCHAR buffer[64] = {};
  // The value is passed as text, not as a floating-point number, and the null format asks for the
  // locale's own picture.
  ASSERT_GT(GetNumberFormatW(GetParam().locale, 0, GetParam().value.c_str(), nullptr, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), GetParam().expected);
}

// Rounding can change more than the last digit: 999.999 carries into a new group and gives
// 1,000.00, while -0.001 becomes zero and loses its sign. Locale 1081 groups three digits and then
// twos, and 1025 puts the minus sign behind the number.
INSTANTIATE_TEST_SUITE_P(
    Locales, NumberFormat,
    testing::Values(NumberCase{1033, u"1234567.891", u"1,234,567.89"}, NumberCase{1033, u"123", u"123.00"},
                    NumberCase{1033, u"-1234.5", u"-1,234.50"}, NumberCase{1033, u"0.005", u"0.01"},
                    NumberCase{1033, u"-0.001", u"0.00"}, NumberCase{1033, u"999.999", u"1,000.00"},
                    NumberCase{1033, u".5", u"0.50"}, NumberCase{1033, u"000123", u"123.00"},
                    NumberCase{1031, u"1234567.891", u"1.234.567,89"},
                    NumberCase{1081, u"123456789", u"12,34,56,789.00"}, NumberCase{1025, u"-12", u"12.00-"}));

// The format's fields are, in order, the decimal digits, the leading zero, the grouping, the
// decimal and thousands separators and the negative order.
struct PictureCase {
  NUMBERFMTW format;
  std::u16string value;
  std::u16string expected;
};

class NumberPicture : public testing::TestWithParam<PictureCase> {};

TEST_P(NumberPicture, FollowsTheCallersPicture) {
  WCHAR buffer[64] = {};
  ASSERT_GT(GetNumberFormatW(1033, 0, GetParam().value.c_str(), &GetParam().format, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), GetParam().expected);
}

// These are writable arrays because NUMBERFMTW holds non-const pointers. They live at namespace
// scope because the test parameters keep pointing at them until the tests run.
WCHAR g_dot[] = u".";
WCHAR g_comma[] = u",";
WCHAR g_space[] = u" ";

// Grouping 3 repeats groups of three. 32 takes three digits and then repeats twos, 30 takes three
// and leaves the rest together, and 0 does not group. Without the leading zero, 0.25 starts with
// its separator. The last four rows walk through the negative orders 0, 2, 3 and 4.
INSTANTIATE_TEST_SUITE_P(Pictures, NumberPicture,
                         testing::Values(PictureCase{{0, 1, 3, g_dot, g_comma, 1}, u"1234567", u"1,234,567"},
                                         PictureCase{{0, 1, 32, g_dot, g_comma, 1}, u"123456789", u"12,34,56,789"},
                                         PictureCase{{0, 1, 30, g_dot, g_comma, 1}, u"123456789", u"123456,789"},
                                         PictureCase{{0, 1, 0, g_dot, g_comma, 1}, u"123456789", u"123456789"},
                                         PictureCase{{3, 0, 3, g_comma, g_space, 1}, u"0.25", u",250"},
                                         PictureCase{{1, 1, 3, g_dot, g_comma, 0}, u"-5", u"(5.0)"},
                                         PictureCase{{1, 1, 3, g_dot, g_comma, 2}, u"-5", u"- 5.0"},
                                         PictureCase{{1, 1, 3, g_dot, g_comma, 3}, u"-5", u"5.0-"},
                                         PictureCase{{1, 1, 3, g_dot, g_comma, 4}, u"-5", u"5.0 -"}));

TEST(GetNumberFormatW, RefusesWhatIsNotADecimalNumber) {
  NUMBERFMTW noSeparators{2, 1, 3, nullptr, nullptr, 1};
  WCHAR buffer[16];
  // The input allows a minus sign, digits and one dot. Grouping commas and a plus sign are
  // refused, even though the output for 1033 has commas itself.
  for (const char16_t* value : {u"", u"-", u"1,000", u"1.2.3", u"12a", u"+5"}) {
    SetLastError(0);
    EXPECT_EQ(GetNumberFormatW(1033, 0, value, nullptr, buffer, 16), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(GetNumberFormatW(1033, 0, u"1", &noSeparators, buffer, 16), 0);
  // "1" is written as "1.00", four characters and a terminator, so the size is 5 and the buffer of
  // 4 below is too small.
  EXPECT_EQ(GetNumberFormatW(1033, 0, u"1", nullptr, nullptr, 0), 5);
  SetLastError(0);
  EXPECT_EQ(GetNumberFormatW(1033, 0, u"1", nullptr, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// A row has either a flag with a null picture or a picture with flags 0, because the two together
// are refused.
struct DateCase {
  LCID locale;
  DWORD flags;
  const char16_t* picture;
  std::u16string expected;
};

class DateFormat : public testing::TestWithParam<DateCase> {};

// Sunday, 5 March 2006; the record's day of the week is left wrong on purpose.
constexpr SYSTEMTIME kDate{2006, 3, 4, 5, 14, 7, 9, 0};

TEST_P(DateFormat, WritesThePicture) {
  WCHAR buffer[64] = {};
  ASSERT_GT(GetDateFormatW(GetParam().locale, GetParam().flags, &kDate, GetParam().picture, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), GetParam().expected);
}

// The record's weekday field says 4, yet dddd must write Sunday, so the name has to be worked out
// from the date. Quoted text is copied as it stands, which keeps the d in 'day' from being read as
// a picture letter, and a doubled quote writes one quote.
INSTANTIATE_TEST_SUITE_P(Pictures, DateFormat,
                         testing::Values(DateCase{1033, DATE_SHORTDATE, nullptr, u"3/5/2006"},
                                         DateCase{1031, DATE_SHORTDATE, nullptr, u"05.03.2006"},
                                         DateCase{1025, DATE_SHORTDATE, nullptr, u"05/03/06"},
                                         DateCase{2052, DATE_SHORTDATE, nullptr, u"2006/3/5"},
                                         DateCase{1033, 0, u"dddd, MMMM dd yyyy", u"Sunday, March 05 2006"},
                                         DateCase{1033, 0, u"ddd MMM d yy", u"Sun Mar 5 06"},
                                         DateCase{1033, 0, u"'day' d 'of' M, ''yy", u"day 5 of 3, '06"}));

struct TimeCase {
  LCID locale;
  DWORD flags;
  SYSTEMTIME time;
  std::u16string expected;
};

class TimeFormat : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeFormat, WritesTheLocalesPictureWithTheFlags) {
  WCHAR buffer[64] = {};
  ASSERT_GT(GetTimeFormatW(GetParam().locale, GetParam().flags, &GetParam().time, nullptr, buffer, 64), 0);
  EXPECT_EQ(std::u16string(buffer), GetParam().expected);
}

constexpr SYSTEMTIME kAfternoon{2006, 3, 0, 5, 14, 7, 9, 0};
// Hour 0 must appear as 12 with the AM marker on a twelve-hour clock.
constexpr SYSTEMTIME kMidnight{2006, 3, 0, 5, 0, 30, 0, 0};

// Forcing 24 hours changes the hour but keeps the marker, hence "14:07 PM". Leaving out the marker
// or the seconds also removes the space or colon that joined them, including in locale 1028, where
// the marker comes first.
INSTANTIATE_TEST_SUITE_P(
    Locales, TimeFormat,
    testing::Values(TimeCase{1033, 0, kAfternoon, u"2:07:09 PM"}, TimeCase{1033, 0, kMidnight, u"12:30:00 AM"},
                    TimeCase{1033, TIME_NOSECONDS, kAfternoon, u"2:07 PM"},
                    TimeCase{1033, TIME_NOMINUTESORSECONDS, kAfternoon, u"2 PM"},
                    TimeCase{1033, TIME_NOTIMEMARKER, kAfternoon, u"2:07:09"},
                    TimeCase{1033, TIME_FORCE24HOURFORMAT | TIME_NOSECONDS, kAfternoon, u"14:07 PM"},
                    TimeCase{1031, TIME_NOSECONDS, kAfternoon, u"14:07"},
                    TimeCase{1028, 0, kAfternoon, u"\u4e0b\u5348 02:07:09"},
                    TimeCase{1028, TIME_NOTIMEMARKER, kAfternoon, u"02:07:09"}));

TEST(GetTimeFormatW, TakesACallersPictureAndRefusesBadTimes) {
  WCHAR buffer[32] = {};
  // The quoted h is literal, and a single t writes just the first letter of the marker.
  ASSERT_GT(GetTimeFormatW(1033, 0, &kAfternoon, u"HH'h'mm t", buffer, 32), 0);
  EXPECT_EQ(std::u16string(buffer), u"14h07 P");
  SYSTEMTIME bad = kAfternoon;
  // 23 is the last valid hour; 24 is not taken as midnight of the next day.
  bad.wHour = 24;
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(1033, 0, &bad, nullptr, buffer, 32), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(GetTimeFormatW(1033, 0x100, &kAfternoon, nullptr, buffer, 32), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(GetDateFormatW, RefusesBadDatesAndFlagsWithAPicture) {
  WCHAR buffer[32] = {};
  // Each field is within its own range here, so the day has to be checked against the length of
  // the month.
  const SYSTEMTIME february30{2006, 2, 0, 30, 0, 0, 0, 0};
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(1033, DATE_SHORTDATE, &february30, nullptr, buffer, 32), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(GetDateFormatW(1033, DATE_SHORTDATE, &kDate, u"d", buffer, 32), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(GetDateFormatW, FormatsTheLocalTimeNowWithoutADate) {
  // The clock is declared before the object that installs it, so it is destroyed after it and
  // outlives the installation.
  crt::ManualClock clock;
  crt::ScopedClock install(clock);
  // The expected 9:05 AM equals the system time set here, so the test relies on local time having
  // no offset from it. It also relies on 1033 being the user's default locale.
  clock.SetSystemTime(SYSTEMTIME{2024, 7, 0, 14, 9, 5, 0, 0});
  WCHAR date[32] = {};
  WCHAR time[32] = {};
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 32), 0);
  ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 32), 0);
  EXPECT_EQ(std::u16string(date) + u" " + time, u"7/14/2024 9:05 AM");
}

}  // namespace
