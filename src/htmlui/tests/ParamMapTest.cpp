/*
 * Pins down the string map that carries command parameters: keys match exactly, a key with an
 * empty value differs from a missing one, and numbers are read leniently. Get and GetInt give the
 * same answer for empty and absent, so only Has and Find can tell the two apart.
 */
#include "htmlui/commands/ParamMap.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ParamMapTest, KeysAreExactAndAnEmptyValueIsStillPresent) {
  const ParamMap map{{u"x", u"1"}, {u"now", u""}};
  EXPECT_EQ(std::u16string(map.Find(u"x")), u"1");
  EXPECT_EQ(map.Find(u"X"), nullptr);
  EXPECT_EQ(map.Find(u"x "), nullptr);
  EXPECT_EQ(map.Get(u"x"), u"1");
  EXPECT_EQ(map.Get(u"absent"), u"");
  EXPECT_TRUE(map.Has(u"now"));
  EXPECT_NE(map.Find(u"now"), nullptr);
  EXPECT_FALSE(map.Has(u"Now"));
  EXPECT_EQ(map.GetInt(u"now"), 0);
  EXPECT_EQ(map.GetInt(u"absent"), 0);
}

TEST(ParamMapTest, SetAddsAKeyOrReplacesTheValueOfTheExactKeyOnly) {
  ParamMap map;
  map.Set(u"url", u"https://a/");
  map.Set(u"URL", u"https://b/");
  map.Set(u"url", u"https://c/");
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.Get(u"url"), u"https://c/");
  EXPECT_EQ(map.Get(u"URL"), u"https://b/");
}

TEST(ParamMapTest, GetIntReadsLikeStrtolWithA32BitLong) {
  struct Case {
    std::u16string value;
    int32_t expected;
  };
  // Reading stops at the first unit that does not fit: "12abc" gives 12, and "0x10" gives 0
  // because x is no decimal digit. Only ASCII blanks and digits count, so a no-break space or a
  // full-width five gives 0. Values out of range stop at the nearest limit, while leading zeros do
  // not count towards overflow.
  const Case cases[] = {
      {u"42", 42},
      {u"  \t\n\v\f\r7", 7},
      {u"+15", 15},
      {u"-15", -15},
      {u"007", 7},
      {u"12abc", 12},
      {u"3 4", 3},
      {u"1.9", 1},
      {u"abc", 0},
      {u"", 0},
      {u"-", 0},
      {u"+ 5", 0},
      {u"--5", 0},
      {u"\u00a05", 0},
      {u"\uff15", 0},
      {u"0x10", 0},
      {u"2147483647", 2147483647},
      {u"2147483648", INT32_MAX},
      {u"99999999999999999999999", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"-2147483649", INT32_MIN},
      {u"-99999999999999999999999", INT32_MIN},
      {u"00000000000000000000002147483647", 2147483647},
  };
  for (const Case& c : cases) {
    const ParamMap map{{u"n", c.value}};
    EXPECT_EQ(map.GetInt(u"n"), c.expected) << testing::PrintToString(c.value);
  }
}

}  // namespace
