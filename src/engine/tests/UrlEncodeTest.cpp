/*
 * Checks UrlEncodeA against a table: letters, digits and "-._~" pass unchanged, and the other
 * bytes tried become "%" with two upper-case hexadecimal digits.
 */
#include "engine/UrlEncode.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Row {
  std::string text;
  std::string expected;
};

TEST(UrlEncodeA, KeepsOnlyTheUnreservedSet) {
  // The row that begins with a zero byte gives its length, 3, because a plain literal would end
  // there.
  const Row rows[] = {
      {"a b/c~", "a%20b%2Fc~"},
      {"\xE9", "%E9"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
      {"%", "%25"},
      {"a=1&b=2+3", "a%3D1%26b%3D2%2B3"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
      {std::string("\0\x7F\xFF", 3), "%00%7F%FF"},
      {"!*'();:@$,?#[]\"<>\\^`{|}", "%21%2A%27%28%29%3B%3A%40%24%2C%3F%23%5B%5D%22%3C%3E%5C%5E%60%7B%7C%7D"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(UrlEncodeA(row.text), row.expected) << row.text;
  }
}

}  // namespace
