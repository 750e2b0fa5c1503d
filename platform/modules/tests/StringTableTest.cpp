/*
 * Checks the string table text format: one id=text pair per line is parsed into a map, serialized
 * and parsed again, and malformed lines make the whole parse fail.
 */
#include <gtest/gtest.h>

#include "modules/ResourceArchive.h"

namespace modules {
namespace {

TEST(StringTableTest, ReadsIdsAndEscapedTexts) {
  // The raw CR and the blank line vanish, the first equals sign alone splits, and an escaped CR
  // survives at the end of 103.
  auto strings = ParseStringTable("101=Hello, world\r\n\n102=a\\nb\\tc\\\\d=e\n103=ends in CR\\r\n65535=\n");
  ASSERT_TRUE(strings.has_value());
  EXPECT_EQ(*strings, (std::map<uint32_t, std::u16string>{
                          {101, u"Hello, world"}, {102, u"a\nb\tc\\d=e"}, {103, u"ends in CR\r"}, {65535, u""}}));
  EXPECT_EQ(ParseStringTable(SerializeStringTable(*strings)), strings);
}

class BrokenStringTableTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenStringTableTest, IsRefused) { EXPECT_FALSE(ParseStringTable(GetParam()).has_value()) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Lines, BrokenStringTableTest,
                         ::testing::Values("no equals sign\n", "=text\n", "x1=text\n", "65536=too big\n", "-1=x\n",
                                           "1=bad \\q escape\n", "1=trailing backslash\\\n"));

}  // namespace
}  // namespace modules
