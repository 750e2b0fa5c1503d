/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, for well-formed text in each direction
 * and for broken input, which must turn into U+FFFD rather than fail or vanish.
 */
#include "crt/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripsThroughEveryEncoding) {
  const std::u32string samples[] = {U"", U"plain ascii", U"Zemro \u00e9t\u00e9 \u4e2d\u6587",
                                    U"\U0001F600 emoji \U0010FFFF"};
  for (const auto& sample : samples) {
    const std::u16string utf16 = crt::Utf32ToUtf16(sample);
    const std::string utf8 = crt::Utf32ToUtf8(sample);
    EXPECT_EQ(crt::Utf16ToUtf32(utf16), sample);
    EXPECT_EQ(crt::Utf8ToUtf32(utf8), sample);
    EXPECT_EQ(crt::Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(crt::Utf8ToUtf16(utf8), utf16);
  }
}

TEST(Utf, PairsSurrogates) {
  // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, are added to 0xD800 and its lower
  // ten, 0x200, to 0xDC00.
  EXPECT_EQ(crt::Utf32ToUtf16(U"\U0001F600"), (std::u16string{char16_t(0xD83D), char16_t(0xDE00)}));
  EXPECT_EQ(crt::Utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

struct BrokenInput {
  std::u16string utf16;
  std::u32string expected;
};

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
  const BrokenInput rows[] = {
      {{u'a', char16_t(0xD83D)}, U"a\uFFFD"},
      {{char16_t(0xDE00), u'b'}, U"\uFFFDb"},
      {{char16_t(0xD83D), u'c', char16_t(0xDE00)}, U"\uFFFDc\uFFFD"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(crt::Utf16ToUtf32(row.utf16), row.expected);
    // UTF-16 to UTF-8 must already replace the surrogate, so going through UTF-8 gives the same
    // single U+FFFD.
    EXPECT_EQ(crt::Utf8ToUtf32(crt::Utf16ToUtf8(row.utf16)), row.expected);
  }
}

// A broken sequence yields one replacement as a whole, not one per byte: the four bytes of the
// last multi-byte row give a single U+FFFD.
TEST(Utf, InvalidUtf8BecomesReplacementCharacters) {
  const std::pair<std::string, std::u16string> rows[] = {
      {"a\x80z", u"a\uFFFDz"},          // stray continuation byte
      {"\xC0\xAF", u"\uFFFD"},          // overlong slash
      {"\xE2\x82", u"\uFFFD"},          // truncated sequence
      {"\xED\xA0\x80", u"\uFFFD"},      // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},  // beyond U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& [utf8, expected] : rows) {
    EXPECT_EQ(crt::Utf8ToUtf16(utf8), expected) << utf8;
  }
}

}  // namespace
