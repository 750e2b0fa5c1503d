// What the firewall log lists read off the engine's records: the sort codes of their columns, the time range,
// the record count they accept, protocol names, reason codes and the rows' texts.

#include "firewall/ui/logs/LogRecordTexts.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "firewall/ui/logs/ProtocolNames.h"
#include "htmlui/resources/UiResourceModules.h"
#include "machine/TemporaryPrefix.h"
#include "machine/WindowsPath.h"

namespace {

namespace fs = std::filesystem;
using namespace fw_log;

constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\1033\\UILangRes.dll";

class LogRecordTextsTest : public ::testing::Test {
 protected:
  // prefix_ exists before this body runs, so the Windows path maps into the temporary prefix. The
  // module is copied there first because Load is given the Windows path. The checks are EXPECT, as
  // ASSERT cannot be used in a constructor.
  LogRecordTextsTest() {
    fs::path host;
    EXPECT_EQ(machine::MapWindowsPath(kLanguageModule, host), 0u);
    fs::create_directories(host.parent_path());
    fs::copy_file(ZM_LANGUAGE_MODULE, host, fs::copy_options::overwrite_existing);
    EXPECT_EQ(htmlui::ResourceModules().language.Load(kLanguageModule), 0u);
  }
  // The loaded module is shared beyond this fixture, so it is released here, while prefix_ still
  // exists.
  ~LogRecordTextsTest() override { htmlui::ResourceModules().language.Free(); }

  machine::TemporaryPrefix prefix_;
};

TEST(LogSortCodes, EachColumnHasItsCodeAndItsCodeForTheFlag) {
  struct Case {
    int column;
    DWORD code;
    DWORD flagged;
  };
  // The flag turns code 1 into 9 here and adds 10 in the connections list. Code 0 stays 0 with the
  // flag, and a column of -1 gets 0 too.
  const Case activity[] = {{0, 1, 9}, {1, 0, 0}, {2, 0, 0}};
  for (const Case& entry : activity) {
    SCOPED_TRACE(entry.column);
    EXPECT_EQ(ActivitySortCode(entry.column, false), entry.code);
    EXPECT_EQ(ActivitySortCode(entry.column, true), entry.flagged);
  }
  // The codes do not run in column order: the columns 1 to 4 have 4, 5, 2 and 3.
  const Case connections[] = {{0, 1, 11}, {1, 4, 14}, {2, 5, 15}, {3, 2, 12}, {4, 3, 13},
                              {5, 6, 16}, {6, 0, 0},  {7, 7, 17}, {8, 8, 18}, {-1, 0, 0}};
  for (const Case& entry : connections) {
    SCOPED_TRACE(entry.column);
    EXPECT_EQ(ConnectionSortCode(entry.column, false), entry.code);
    EXPECT_EQ(ConnectionSortCode(entry.column, true), entry.flagged);
  }
}

TEST(LogTimeRange, EachUnitCountsBackFromNow) {
  constexpr uint64_t kNow = 133'800'000'000'000'000ULL;
  struct Case {
    int unit;
    int32_t amount;
    uint64_t oldest;
  };
  // In steps of 100 ns a minute is 600,000,000 and a month, taken as 30 days, 25,920,000,000,000.
  // An unknown unit gives now itself, and an amount below 1 counts as 1. The last case would reach
  // back about 6.8 * 10^23 steps, far past the start of file times, and stops at 0 instead of
  // wrapping round.
  const Case cases[] = {{0, 1, kNow - 600'000'000ULL},
                        {1, 2, kNow - 72'000'000'000ULL},
                        {2, 1, kNow - 864'000'000'000ULL},
                        {3, 1, kNow - 6'048'000'000'000ULL},
                        {4, 1, kNow - 25'920'000'000'000ULL},
                        {5, 1, kNow - 315'360'000'000'000ULL},
                        {6, 1, kNow},
                        {-1, 1, kNow},
                        {3, 0, kNow - 6'048'000'000'000ULL},
                        {3, -1, kNow - 6'048'000'000'000ULL},
                        {5, 0x7FFFFFFF, 0}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::to_string(entry.unit) + " " + std::to_string(entry.amount));
    EXPECT_EQ(OldestLogTime(entry.unit, entry.amount, kNow), entry.oldest);
  }
}

TEST(LogRecordCount, AnAnnouncedCountIsTakenAtMostAtTheMaximum) {
  EXPECT_EQ(CappedRecordCount(60000), 50000u);
  EXPECT_EQ(CappedRecordCount(12), 12u);
}

TEST(LogProtocolNames, KeywordsFixedWordsAndNumbers) {
  // 257 is above the 8-bit protocol numbers of IP and stands for TCP/UDP. A number without a name,
  // -1 among them, is shown as the number.
  const std::pair<int, const char16_t*> cases[] = {
      {0, u"HOPOPT"},     {1, u"ICMP"},    {4, u"IP"},    {6, u"TCP"},   {17, u"UDP"},        {41, u"IPv6"},
      {58, u"IPv6-ICMP"}, {61, u"61"},     {99, u"99"},   {114, u"114"}, {124, u"ISIS over"}, {135, u"Mobility Header"},
      {138, u"manet"},    {140, u"Shim6"}, {141, u"141"}, {200, u"200"}, {257, u"TCP/UDP"},   {-1, u"-1"}};
  for (const auto& [protocol, name] : cases) {
    SCOPED_TRACE(protocol);
    EXPECT_EQ(fw_log_connections::ProtocolName(protocol), name);
  }
}

TEST_F(LogRecordTextsTest, ReasonCodesBecomeTheirTexts) {
  // Without this a missing text could pass unseen, compared with itself.
  ASSERT_FALSE(htmlui::LanguageString(590).empty());
  // A star and a number pick a text of the language module, 10 the string 590 for one. Numbers
  // outside the known ones, such as 0 and 14, a star alone and plain words come back unchanged.
  const std::pair<const char16_t*, std::u16string> cases[] = {{u"*10", htmlui::LanguageString(590)},
                                                              {u"*3", htmlui::LanguageString(136)},
                                                              {u"*1", htmlui::LanguageString(552)},
                                                              {u"*13", htmlui::LanguageString(593)},
                                                              {u"*14", u"*14"},
                                                              {u"*0", u"*0"},
                                                              {u"*", u"*"},
                                                              {u"Web", u"Web"},
                                                              {u"", u""}};
  for (const auto& [text, shown] : cases) {
    SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
    EXPECT_EQ(ReasonText(text), shown);
  }
}

TEST_F(LogRecordTextsTest, ActivityTypesHaveTheirDescriptions) {
  const std::u16string blocked = htmlui::LanguageString(444);
  ASSERT_FALSE(blocked.empty());
  EXPECT_EQ(ActivityDescription(1, 0, u"net"), blocked + u" net");
  EXPECT_EQ(ActivityDescription(2, 0, u"net"), htmlui::LanguageString(443) + u" net");
  EXPECT_EQ(ActivityDescription(3, 2, u"net"), htmlui::LanguageString(6700) + u" " + htmlui::LanguageString(398) +
                                                   u" (" + htmlui::LanguageString(6690) + u" net)");
  // An unknown second value, 7 here, leaves its place empty, which is why two spaces stand before
  // the bracket.
  EXPECT_EQ(ActivityDescription(3, 7, u"net"),
            htmlui::LanguageString(6700) + u"  (" + htmlui::LanguageString(6690) + u" net)");
  EXPECT_EQ(ActivityDescription(4, 0, u"app"),
            htmlui::LanguageString(61314) + u" app [" + htmlui::LanguageString(4086) + u"]");
  EXPECT_EQ(ActivityDescription(5, 0, u"x"), u"");
}

TEST_F(LogRecordTextsTest, ConnectionColumnsByProtocol) {
  ConnectionLogRecord record;
  record.addressA = {kZfwFamilyIpv4, {192, 168, 1, 20}};
  record.addressB = {kZfwFamilyIpv4, {10, 0, 0, 5}};
  record.portA = 50112;
  record.portB = 993;
  // Two values in one number: the low 16 bits are 128, shown in the port A column for the two ICMP
  // protocols, and the high half is 2, the direction whose text is string 6944. The whole number
  // would be 131,200.
  record.extra = 128 | (2u << 16);
  struct Case {
    int32_t protocol;
    const char16_t* portB;
    const char16_t* portA;
    const char16_t* name;
  };
  // Of these protocols TCP and UDP show both ports, the ICMP ones a dash and the 128 from extra,
  // and the others two dashes.
  const Case cases[] = {{6, u"993", u"50112", u"TCP"}, {17, u"993", u"50112", u"UDP"}, {58, u"-", u"128", u"IPv6-ICMP"},
                        {1, u"-", u"128", u"ICMP"},    {4, u"-", u"-", u"IP"},         {257, u"-", u"-", u"TCP/UDP"}};
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.protocol);
    record.protocol = entry.protocol;
    const fw_log_connections::ConLogItem item = ConnectionItem(record);
    // The B side fills columns 1 and 2 and the A side 3 and 4.
    EXPECT_EQ(item.Text(1), u"10.0.0.5");
    EXPECT_EQ(item.Text(2), entry.portB);
    EXPECT_EQ(item.Text(3), u"192.168.1.20");
    EXPECT_EQ(item.Text(4), entry.portA);
    EXPECT_EQ(item.Text(5), entry.name);
    EXPECT_EQ(item.Text(6), htmlui::LanguageString(6944));
    EXPECT_EQ(item.Text(9), u"") << "no column from 9 on";
  }
}

TEST_F(LogRecordTextsTest, OutsideTextsAreCutToTheColumn) {
  ConnectionLogRecord record;
  std::fill_n(record.path, 1000, u'p');
  std::fill_n(record.text, 300, u't');
  record.ruleId.Data1 = 7;
  const fw_log_connections::ConLogItem item = ConnectionItem(record);
  EXPECT_EQ(item.Text(7), std::u16string(249, u'p'));
  EXPECT_EQ(item.Text(8), std::u16string(249, u't'));
  EXPECT_EQ(item.Text(6), u"") << "no direction";
  EXPECT_EQ(item.ruleId.Data1, 7u);
}

TEST_F(LogRecordTextsTest, ATimeThatCannotBeConvertedIsEmpty) {
  // FILETIME takes its low half first. With all bits set the value is past what Windows converts,
  // which has to end in an empty text and not in a wrong date.
  EXPECT_EQ(LogTimeText(FILETIME{0xFFFFFFFF, 0xFFFFFFFF}), u"");
  EXPECT_FALSE(LogTimeText(FILETIME{0x5B5D0000, 0x01DB5C2F}).empty());
}

}  // namespace
