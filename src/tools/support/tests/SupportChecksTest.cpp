// The checks a support request passes before anything is written: its content values, its server and the
// server's folder.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "tools/support/SupportContent.h"
#include "tools/support/SupportServer.h"

namespace {

// An empty value marks a text that must be refused.
struct ValueCase {
  std::u16string text;
  std::optional<int32_t> value;
};

TEST(SupportChecksTest, AContentValueIsAWhole32BitDecimalNumber) {
  // Both edges of the range are tried: 2147483647 and -2147483648 pass, the next number beyond
  // each does not. The row of nines would overflow even 64 bits if the digits were gathered
  // without a limit. "0x10" stops at the x and "1 2" at the 2, so both have text left over.
  const ValueCase cases[] = {
      {u"1", 1},
      {u"0", 0},
      {u"  7", 7},
      {u"\t+12 ", 12},
      {u"-3", -3},
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<int32_t>::min()},
      {u"2147483648", std::nullopt},
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"-", std::nullopt},
      {u"yes", std::nullopt},
      {u"1x", std::nullopt},
      {u"0x10", std::nullopt},
      {u"1 2", std::nullopt},
  };
  for (const ValueCase& testCase : cases) {
    EXPECT_EQ(support::ParseContentValue(testCase.text), testCase.value) << crt::Utf16ToUtf8(testCase.text);
  }
}

TEST(SupportChecksTest, ContentParametersComeInTheTableOrderWithTheirSettings) {
  std::u16string bad = u"untouched";
  const auto values =
      support::ReadContentParameters({{u"fullDumps", u"0"}, {u"systemInfo", u"1"}, {u"other", u"x"}}, bad);
  // The map sorts fullDumps before systemInfo, so the order seen here comes from the table.
  // "other" has no row there and is passed over, although its text is no number.
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 2u);
  EXPECT_EQ(std::u16string((*values)[0].property), u"zemrocfg://zemro5/Support/SystemInfo");
  EXPECT_EQ((*values)[0].value, 1);
  EXPECT_EQ(std::u16string((*values)[1].property), u"zemrocfg://zemro5/Support/Fulldupms");
  EXPECT_EQ((*values)[1].value, 0);
  EXPECT_EQ(bad, u"untouched");
}

TEST(SupportChecksTest, OneBadContentParameterAnswersNoValuesAndIsNamed) {
  std::u16string bad;
  // The good systemInfo value, read first, is dropped with the bad one: the answer holds all
  // values or none.
  EXPECT_FALSE(support::ReadContentParameters({{u"systemInfo", u"1"}, {u"miniDumps", u"many"}}, bad).has_value());
  EXPECT_EQ(bad, u"miniDumps");
  // 4294967296 is 2 to the power of 32, which would become 0 if it were cut to 32 bits instead of
  // refused.
  EXPECT_FALSE(support::ReadContentParameters({{u"systemLog", u"4294967296"}, {u"fullDumps", u"1"}}, bad));
  EXPECT_EQ(bad, u"systemLog");
}

TEST(SupportChecksTest, OnlyHostsOfTheMakersDomainAreSupportServers) {
  const std::pair<std::u16string, bool> cases[] = {
      {u"supportftp.zemro.com", true},
      {u"a.zemro.com", true},
      {u"ftp-2.eu.zemro.com", true},
      {u"SupportFTP.Zemro.COM", true},
      {u".zemro.com", false},
      {u"zemro.com", false},
      {u"evilzemro.com", false},
      {u"supportftp.zemro.com.example.org", false},
      {u"ftp.example.com", false},
      {u"", false},
      {u"evil.example/x.zemro.com", false},
      {u"evil.example\\x.zemro.com", false},
      {u"user@a.zemro.com", false},
      {u"evil.example@a.zemro.com", false},
      {u"evil.example:21/a.zemro.com", false},
      {u"a.zemro.com:2121", false},
      {u"evil.example a.zemro.com", false},
      {u"a.zemro.com ", false},
      {u"\tsupportftp.zemro.com", false},
      {u"a..zemro.com", false},
      {u"a.zemro.com.", false},
      {u"ftp.zemro.com\u00e9.zemro.com", false},
      {u"supportftp\uff0ezemro.com", false},
  };
  for (const auto& [host, allowed] : cases) {
    EXPECT_EQ(support::IsSupportServer(host), allowed) << crt::Utf16ToUtf8(host);
  }
}

TEST(SupportChecksTest, AServerFolderCannotLeaveTheUploadArea) {
  // Slashes may stand at the start as well as inside; a single dot, backslash, colon, blank or
  // accented letter refuses the whole name.
  const std::pair<std::u16string, bool> cases[] = {
      {u"incoming", true},   {u"incoming/case_42-b", true}, {u"/incoming", true},    {u"", false},
      {u"..", false},        {u"incoming/../etc", false},   {u"incoming\\x", false}, {u"c:/x", false},
      {u"in coming", false}, {u"inco\u00e9ming", false},
  };
  for (const auto& [folder, allowed] : cases) {
    EXPECT_EQ(support::IsServerFolder(folder), allowed) << crt::Utf16ToUtf8(folder);
  }
}

}  // namespace
