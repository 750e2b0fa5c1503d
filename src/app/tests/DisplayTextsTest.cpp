/*
 * Exercises the helpers that turn engine values into text for the user: editions, scan areas,
 * ports, hosts, errors, dates and small pieces of markup. The first group runs with the simulated
 * engine and the English language module loaded, since those helpers take words from the engine,
 * the utility object or the language. The markup tests at the end are plain string functions and
 * need no fixture. Helpers that write into a caller's string are given old content first, which
 * shows whether they replace, append or leave it alone.
 */
#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "LanguageModuleTest.h"
#include "app/base/texts/EditionTexts.h"
#include "app/base/texts/LocalDateTimeText.h"
#include "app/base/texts/MarkupTexts.h"
#include "app/base/texts/NetworkTexts.h"
#include "app/base/texts/ScanAreaNames.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "suite/settings/Settings.h"

namespace {

using DisplayTextsTest = apptest::LanguageModuleTest;

struct EditionRow {
  int32_t type;
  const char16_t* code;
  const char16_t* displayName;
  UINT nameStringId;
};

TEST_F(DisplayTextsTest, EditionWordsNamesAndNameIdsByType) {
  // Types 1 and 13 share a word and a display name, but type 13 has no name string, so its id is
  // 0. The last row stores kInstalledEdition itself as the engine's edition, which ends at the
  // free edition.
  const EditionRow rows[] = {
      {1, u"free_zm", u"Zemro Free Antivirus", 807},
      {2, u"pro_zm", u"Zemro Pro Antivirus", 808},
      {3, u"suite", u"Zemro Internet Security", 809},
      {12, u"summit", u"Zemro Summit", 569},
      {13, u"free_zm", u"Zemro Free Antivirus", 0},
      {14, u"business", u"Zemro Business Security", 862},
      {kInstalledEdition, u"free_zm", u"Zemro Free Antivirus", 0},
  };
  for (const EditionRow& row : rows) {
    SCOPED_TRACE(row.type);
    // Asked with no core, so the answer can depend only on the type. The same type is then stored
    // as the engine's edition, and asking for the installed one must give the same word.
    EXPECT_EQ(GetEditionCode(row.type, nullptr), row.code);
    EXPECT_EQ(GetEditionDisplayNameForType(row.type, nullptr), row.displayName);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/Edition", row.type), ERROR_SUCCESS);
    EXPECT_EQ(GetEditionNameStringId(core()), row.nameStringId);
    EXPECT_EQ(GetEditionCode(kInstalledEdition, core()), row.code) << "the installed edition, asked of the engine";
  }
  EXPECT_EQ(GetEditionNameStringId(nullptr), 0u);
}

TEST_F(DisplayTextsTest, AWordOutsideTheEditionsShowsAsTheFreeEditionsWord) {
  EXPECT_EQ(GetEditionDisplayName(u"suite"), u"Zemro Internet Security");
  // An unknown word gives the code free_zm, not the display name, and the comparison is
  // case-sensitive: Suite is as unknown as starter.
  EXPECT_EQ(GetEditionDisplayName(u"starter"), u"free_zm");
  EXPECT_EQ(GetEditionDisplayName(u"Suite"), u"free_zm");
  EXPECT_EQ(GetEditionDisplayName(u""), u"free_zm");
}

TEST_F(DisplayTextsTest, ScanAreasShowTheirNamesOnlyInTheirOwnCaseAndAreAppended) {
  std::u16string names = u"Areas: ";
  // Only DiskC and *RTK-QUICK match known areas; the path and the lower-case diskc pass through as
  // written. Semicolons become a comma and a space, and the text already in names stays in front.
  FormatScanAreaNames(u"DiskC;D:\\Data\\Photos;diskc;*RTK-QUICK", names);
  EXPECT_EQ(names, u"Areas: Disk C:, D:\\Data\\Photos, diskc, Quick scan");
  names.clear();
  FormatScanAreaNames(u"", names);
  EXPECT_EQ(names, u"");
}

TEST_F(DisplayTextsTest, PortsByServiceNameOrNumber) {
  std::u16string name;
  // The same string serves all four calls, so each must replace what the one before left.
  FormatPortName(kProtocolUdp, name, 53, true);
  EXPECT_EQ(name, u"domain");
  FormatPortName(kProtocolUdp, name, 53, false);
  EXPECT_EQ(name, u"53");
  FormatPortName(6, name, 80, true);
  EXPECT_EQ(name, u"http");
  FormatPortName(6, name, 65000, true);
  EXPECT_EQ(name, u"65000") << "a port without a service";
}

TEST_F(DisplayTextsTest, HostNamesFallBackToTheAddressAndANoAddressHasNone) {
  CZemroUtil util;
  ip::addr address;
  util.zfwGetIPFromString(u"10.0.0.7", &address);
  std::u16string name = u"old";
  ResolveHostName(util, address, name);
  // No name is set for the address yet, so its text is shown. Once SetHostName supplies one, the
  // name wins.
  EXPECT_EQ(name, u"10.0.0.7");
  suite::util::SetHostName(u"10.0.0.7", u"printer.home");
  ResolveHostName(util, address, name);
  EXPECT_EQ(name, u"printer.home");
  ResolveHostName(util, ip::addr{}, name);
  EXPECT_EQ(name, u"");
  // The first octet is the lowest byte: 0x0100A8C0 holds C0, A8, 00, 01 from the bottom up, which
  // is 192.168.0.1.
  EXPECT_EQ(Ipv4ToString(0x0100A8C0), u"192.168.0.1");
}

TEST_F(DisplayTextsTest, ErrorTextsComeFromTheUtilityObject) {
  CZemroUtil util;
  suite::util::SetErrorString(5, u"Access is denied.");
  EXPECT_EQ(GetErrorText(util, 5), u"Access is denied.");
  EXPECT_EQ(GetErrorText(util, 0x12345), u"");
}

TEST_F(DisplayTextsTest, ADateAndTimeInTheUsersFormatsOrNothingChanged) {
  std::u16string text = u"unchanged";
  // 1,700,000,000 seconds after the Unix epoch is 22:13:20 UTC on 14 November 2023, so the
  // expected text also relies on the test running without a time zone offset.
  ASSERT_EQ(JoinTwoStringsWithSpace(text, 1'700'000'000), ERROR_SUCCESS);
  EXPECT_EQ(text, u"11/14/2023 10:13:20 PM");
  text = u"unchanged";
  EXPECT_EQ(JoinTwoStringsWithSpace(text, -1), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(text, u"unchanged");
}

TEST(MarkupTextsTest, DivsById) {
  const std::u16string page = u"<div #head>Title</div><div #body>Text <b>bold</b></div>";
  // Inner markup is kept, while a missing id or a div that never closes gives an empty text.
  EXPECT_EQ(ExtractDivById(page, u"body"), u"Text <b>bold</b>");
  EXPECT_EQ(ExtractDivById(page, u"foot"), u"");
  EXPECT_EQ(ExtractDivById(u"<div #open>never closed", u"open"), u"");
}

TEST(MarkupTextsTest, UrlEscapesStartWithThePercentSign) {
  // The percent sign of an existing escape is escaped too, so %20 becomes %2520, while a bare
  // space becomes %20. Angle brackets become HTML entities instead.
  std::u16string url = u"a%20b c&d<e>#f";
  EscapeUrlForHtml(url);
  EXPECT_EQ(url, u"a%2520b%20c%26d&lt;e&gt;%23f");
}

TEST(MarkupTextsTest, ListSeparatorsFitTheBuffer) {
  // A separator is added only to a list that has text and does not already end in one: 5
  // characters ending in x grow to 6. At 3998 one more still fits; at 3999 it is refused, unless
  // the list already ends in a semicolon and needs none.
  const struct {
    size_t length;
    char16_t last;
    bool answer;
    size_t lengthAfter;
  } rows[] = {
      {0, u'x', true, 0},       {5, u'x', true, 6},        {5, u';', true, 5},
      {3998, u'x', true, 3999}, {3999, u'x', false, 3999}, {3999, u';', true, 3999},
  };
  for (const auto& row : rows) {
    std::array<char16_t, kListBufferSize> buffer{};
    std::fill_n(buffer.begin(), row.length, u'a');
    if (row.length > 0) {
      buffer[row.length - 1] = row.last;
    }
    // A wrong starting length shows that the function measures the buffer itself and reports the
    // length even when it refuses.
    size_t length = 12345;
    EXPECT_EQ(AppendListSeparator(buffer.data(), length), row.answer) << row.length;
    EXPECT_EQ(length, row.lengthAfter) << row.length;
    EXPECT_EQ(crt::WideLength(buffer.data()), row.lengthAfter) << row.length;
  }
}

}  // namespace
