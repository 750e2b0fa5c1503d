/*
 * Checks conversion between code-page bytes and UTF-16 in both directions, including refused input
 * and the error codes it leaves. Two helpers make the usual pair of calls: the first passes no
 * buffer and learns the size, the second fills a string of that size. They turn a result of 0 into
 * the text "<failed>", so a refusal can be compared like a converted string. The last error is set
 * to 0 before each call whose error code is checked, so that a code left by an earlier call cannot
 * satisfy the check.
 */
#include "crt/CodePages.h"

#include <string>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

std::u16string ToWide(UINT codePage, DWORD flags, const std::string& bytes) {
  // The length is passed explicitly, so no terminator is counted and embedded zero bytes would be
  // converted too.
  const int size = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (size == 0) {
    return u"<failed>";
  }
  std::u16string text(static_cast<size_t>(size), u'\0');
  // The filling call must return the count that the sizing call promised, or the string would have
  // the wrong length.
  EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(), size),
            size);
  return text;
}

std::string ToNarrow(UINT codePage, DWORD flags, const std::u16string& text, LPCSTR defaultChar = nullptr,
                     BOOL* usedDefault = nullptr) {
  const int textSize = static_cast<int>(text.size());
  // usedDefault goes to both calls, so after a success it holds what the second one wrote.
  const int size = WideCharToMultiByte(codePage, flags, text.data(), textSize, nullptr, 0, defaultChar, usedDefault);
  if (size == 0) {
    return "<failed>";
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  EXPECT_EQ(WideCharToMultiByte(codePage, flags, text.data(), textSize, bytes.data(), size, defaultChar, usedDefault),
            size);
  return bytes;
}

struct RoundTripCase {
  UINT codePage;
  std::string bytes;
  std::u16string text;
};

class CodePageRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(CodePageRoundTrip, ConvertsBothWays) {
  EXPECT_EQ(ToWide(GetParam().codePage, 0, GetParam().bytes), GetParam().text);
  // A row must convert back to exactly the same bytes, so invalid or replaced characters cannot be
  // tested here.
  EXPECT_EQ(ToNarrow(GetParam().codePage, 0, GetParam().text), GetParam().bytes);
}

// The CP_ACP row needs 1252 as the current ANSI code page, where 0x80 is the euro sign. The last
// UTF-8 character takes four bytes and becomes a surrogate pair. In the UTF-7 row the dot ends the
// encoded run, without a closing hyphen.
INSTANTIATE_TEST_SUITE_P(CodePages, CodePageRoundTrip,
                         testing::Values(RoundTripCase{CP_ACP, "caf\xE9 \x80", u"caf\u00e9 \u20ac"},
                                         RoundTripCase{1252, "\x93quoted\x94", u"\u201cquoted\u201d"},
                                         RoundTripCase{1251, "\xCF\xF0\xE8", u"\u041f\u0440\u0438"},
                                         RoundTripCase{1256, "\xC7", u"\u0627"},
                                         RoundTripCase{932, "\x82\xA0", u"\u3042"},
                                         RoundTripCase{936, "\xD6\xD0", u"\u4e2d"},
                                         RoundTripCase{CP_UTF8, "\xE4\xB8\xAD \xF0\x9F\x98\x80", u"\u4e2d \U0001F600"},
                                         RoundTripCase{CP_UTF7, "A+ImIDkQ.", u"A\u2262\u0391."}));

TEST(WideCharToMultiByte, ReplacesAnUnmappableCharacterAndSaysSo) {
  // -1 is neither TRUE nor FALSE, so the check below proves that the call wrote the flag.
  BOOL used = -1;
  EXPECT_EQ(ToNarrow(1252, WC_NO_BEST_FIT_CHARS, u"a\u4e2db", nullptr, &used), "a?b");
  EXPECT_EQ(used, TRUE);
  EXPECT_EQ(ToNarrow(1252, 0, u"a\u4e2db", "*", &used), "a*b");
  EXPECT_EQ(used, TRUE);
  // The flag still holds TRUE from the call before, so a conversion without replacement has to
  // clear it.
  EXPECT_EQ(ToNarrow(1252, 0, u"plain", "*", &used), "plain");
  EXPECT_EQ(used, FALSE);
}

TEST(WideCharToMultiByte, KeepsTheUnicodeCodePagesRules) {
  const std::u16string lone{u'a', char16_t(0xD800), u'b'};
  // The literal is split because a "b" right after \xBD would be read as another hexadecimal
  // digit.
  EXPECT_EQ(ToNarrow(CP_UTF8, 0, lone),
            "a\xEF\xBF\xBD"
            "b");
  SetLastError(0);
  EXPECT_EQ(ToNarrow(CP_UTF8, WC_ERR_INVALID_CHARS, lone), "<failed>");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  BOOL used = FALSE;
  SetLastError(0);
  // "a" needs no replacement: for UTF-8 the mere presence of the usedDefault pointer is refused.
  EXPECT_EQ(ToNarrow(CP_UTF8, 0, u"a", nullptr, &used), "<failed>");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  SetLastError(0);
  EXPECT_EQ(ToNarrow(CP_UTF8, WC_NO_BEST_FIT_CHARS, u"a"), "<failed>");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(MultiByteToWideChar, ReplacesOrRefusesInvalidBytes) {
  // The two invalid bytes C0 AF yield a single U+FFFD, not one for each byte.
  EXPECT_EQ(ToWide(CP_UTF8, 0,
                   "a\xC0\xAF"
                   "b"),
            u"a\uFFFD"
            u"b");
  SetLastError(0);
  EXPECT_EQ(ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\xAF"), u"<failed>");
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // In code page 932, 0x82 is a lead byte, and here the text ends before its trail byte.
  EXPECT_EQ(ToWide(932, 0, "a\x82"), u"a\uFFFD");
  EXPECT_EQ(ToWide(932, MB_ERR_INVALID_CHARS, "a\x82"), u"<failed>");
  SetLastError(0);
  EXPECT_EQ(ToWide(CP_UTF8, MB_PRECOMPOSED, "a"), u"<failed>");
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(MultiByteToWideChar, CountsTheTerminatorAndRefusesBadArguments) {
  // A length of -1 reads up to the terminator and counts it: three letters plus one make 4.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, nullptr, 0), 4);
  WCHAR buffer[4];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, buffer, 4), 4);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, buffer, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // 1200 is UTF-16 itself, which these calls do not accept as a byte encoding.
  for (UINT codePage : {1200U, 12345U}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, "abc", -1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, buffer, 4), 0);
}

TEST(ScopedAnsiCodePage, ChangesWhatTheAnsiCodePageMeans) {
  EXPECT_EQ(GetACP(), 1252U);
  {
    crt::ScopedAnsiCodePage cyrillic(1251);
    EXPECT_EQ(GetACP(), 1251U);
    // The byte CF shows which page is in force: U+041F under 1251, and U+00CF under 1252 once the
    // scope has ended.
    EXPECT_EQ(ToWide(CP_ACP, 0, "\xCF"), u"\u041f");
  }
  EXPECT_EQ(ToWide(CP_ACP, 0, "\xCF"), u"\u00cf");
  EXPECT_TRUE(IsValidCodePage(936));
  EXPECT_FALSE(IsValidCodePage(1200));
}

}  // namespace
