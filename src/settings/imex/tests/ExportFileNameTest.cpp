/*
 * Tests the export name with given times and then with the clock's own. The fixed cases cover
 * missing zero padding, the unknown version and the largest version word.
 */
#include "settings/imex/ExportFileName.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "crt/Utf.h"

namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  // Starts from zero, so the fields not passed in, such as the milliseconds, have a defined value.
  SYSTEMTIME time{};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  time.wSecond = second;
  return time;
}

TEST(ExportFileNameTest, EditionVersionDateAndTimeWithoutLeadingZeros) {
  struct Case {
    const char16_t* edition;
    DWORD version;
    SYSTEMTIME local;
    const char16_t* expected;
  };
  // Version 1 gives "0.0.1": "UNK_VER" needs the whole word to be 0, not just major and minor.
  const Case cases[] = {
      {u"summit", 0x090007DD, Time(2014, 3, 7, 9, 5, 41), u"summit_9.0.2013_2014-3-7_9-5-41.zemroconfig"},
      {u"free", 0, Time(2025, 12, 31, 23, 59, 0), u"free_UNK_VER_2025-12-31_23-59-0.zemroconfig"},
      {u"pro", 0xFFFFFFFF, Time(2030, 1, 1, 0, 0, 0), u"pro_255.255.65535_2030-1-1_0-0-0.zemroconfig"},
      {u"free", 0x00000001, Time(2025, 1, 2, 3, 4, 5), u"free_0.0.1_2025-1-2_3-4-5.zemroconfig"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings::ExportFileName(c.edition, c.version, c.local), c.expected) << crt::Utf16ToUtf8(c.expected);
  }
}

TEST(ExportFileNameTest, TheTimeIsTheClocksLocalTime) {
  // A clock moved by hand keeps the two names of a comparison from falling into different seconds.
  crt::ManualClock clock;
  crt::ScopedClock scoped(clock);
  clock.Advance(3723000);
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(settings::ExportFileName(u"free", 0), settings::ExportFileName(u"free", 0, local));
  clock.Advance(1000);
  // local still holds the earlier time, so the name made from the moved clock must differ from it.
  EXPECT_NE(settings::ExportFileName(u"free", 0), settings::ExportFileName(u"free", 0, local));
}

}  // namespace
