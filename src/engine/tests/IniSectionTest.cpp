/*
 * Checks the tree of sections that an INI document is made of: how names lead to sections, how
 * keys are ordered and folded, and how values are read as text or integers. GetSection splits a
 * name at its dots, creates the missing levels and returns the last one, while GetChild goes down
 * a single level. Reads that find no key, or no number that fits, give the caller's default, so
 * the tests pick defaults that differ from the stored values.
 */
#include "engine/IniSection.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(IniSection, DottedNamesWalkDownCreatingWhatIsMissing) {
  IniSection root;
  root.GetSection(u"a.b.c").SetValue(u"k", u"v");
  EXPECT_EQ(root.GetChild(u"a").GetChild(u"b").GetChild(u"c").GetValue(u"k", u""), u"v");
  // The dot at the end asks for a child with an empty name, which is a section of its own and not
  // "x" itself.
  root.GetSection(u"x.").SetValue(u"k", u"empty child");
  EXPECT_EQ(root.GetChild(u"x").GetChild(u"").GetValue(u"k", u""), u"empty child");
  EXPECT_EQ(root.children().size(), 2u);
}

TEST(IniSection, NamesAndKeysFoldOnlyAsciiLetters) {
  IniSection root;
  root.GetSection(u"Groups").SetValue(u"Key", u"first");
  root.GetSection(u"GROUPS").SetValue(u"kEY", u"second");
  root.GetSection(u"\u00c4rger").SetValue(u"k", u"upper");
  root.GetSection(u"\u00e4rger").SetValue(u"k", u"lower");
  // The two spellings of "Groups" share one section, but the two accented names differ in a letter
  // beyond ASCII and stay apart: 1 + 2 = 3.
  ASSERT_EQ(root.children().size(), 3u);
  EXPECT_EQ(root.children().begin()->first, u"Groups");
  // The second SetValue replaced the value, while the key keeps the spelling it was first given.
  EXPECT_EQ(root.GetSection(u"groups").GetKeyNames(), std::vector<std::u16string>{u"Key"});
  EXPECT_EQ(root.GetSection(u"groups").GetValue(u"KEY", u""), u"second");
  EXPECT_EQ(root.GetSection(u"\u00c4rger").GetValue(u"k", u""), u"upper");
}

TEST(IniSection, KeysIterateInFoldedOrder) {
  IniSection section;
  for (const char16_t* key : {u"b", u"_x", u"B2", u"a", u"[", u"Ab"}) {
    section.SetValue(key, u"");
  }
  // Letters are compared in lower case: "[" (0x5B) and "_" (0x5F) come before "a" (0x61), but
  // would come after an upper-case "A" (0x41).
  const std::vector<std::u16string> expected = {u"[", u"_x", u"a", u"Ab", u"b", u"B2"};
  EXPECT_EQ(section.GetKeyNames(), expected);
}

TEST(IniSection, MissingKeysGiveTheDefault) {
  IniSection section;
  section.SetValue(u"present", u"");
  EXPECT_EQ(section.GetValue(u"absent", u"fallback"), u"fallback");
  // An empty value is still a value, so the default is not used.
  EXPECT_EQ(section.GetValue(u"present", u"fallback"), u"");
  EXPECT_EQ(section.GetInt(u"absent", 7), 7);
  EXPECT_EQ(section.GetInt64(u"absent", -7), -7);
}

struct IntRow {
  std::u16string text;
  int32_t expected;
};

TEST(IniSection, ReadsIntegersAsTheStandardWideConversionDoes) {
  // The default is -1, so that is what a failed read shows here. Reading stops at the first
  // character that is no digit, so "0x10" gives 0 and "1 2" gives 1. One past either 32-bit limit
  // gives the default and not the limit.
  const IntRow rows[] = {
      {u"42", 42},
      {u"-42", -42},
      {u"+42", 42},
      {u"  \t12", 12},
      {u"12abc", 12},
      {u"007", 7},
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<int32_t>::min()},
      {u"2147483648", -1},
      {u"-2147483649", -1},
      {u"99999999999999999999", -1},
      {u"", -1},
      {u"abc", -1},
      {u"-", -1},
      {u"+ 1", -1},
      {u"0x10", 0},
      {u"1 2", 1},
      {u"\u0661", -1},
  };
  for (const auto& row : rows) {
    IniSection section;
    section.SetValue(u"n", row.text);
    // The cast to narrow characters serves the failure message alone.
    EXPECT_EQ(section.GetInt(u"n", -1), row.expected) << std::string(row.text.begin(), row.text.end());
  }
}

TEST(IniSection, ReadsSixtyFourBitIntegers) {
  IniSection section;
  section.SetValue(u"big", u"9000000000");
  section.SetValue(u"max", u"9223372036854775807");
  section.SetValue(u"min", u"-9223372036854775808");
  // One more than the largest 64-bit value, so the read below has to give its default of 5.
  section.SetValue(u"over", u"9223372036854775808");
  EXPECT_EQ(section.GetInt64(u"big", 0), 9000000000);
  EXPECT_EQ(section.GetInt64(u"max", 0), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(section.GetInt64(u"min", 0), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(section.GetInt64(u"over", 5), 5);
  // The value fits 64 bits but not 32, so GetInt gives its default and not a cut-off number.
  EXPECT_EQ(section.GetInt(u"big", 5), 5);
}

TEST(IniSection, CopiesTheWholeSubtree) {
  IniSection original;
  original.GetSection(u"a.b").SetValue(u"k", u"v");
  IniSection copy = original;
  original.GetSection(u"a.b").SetValue(u"k", u"changed");
  // If the copy shared its children with the original, "changed" would be read here.
  EXPECT_EQ(copy.GetSection(u"a.b").GetValue(u"k", u""), u"v");
}

}  // namespace
