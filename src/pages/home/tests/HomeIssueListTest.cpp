/*
 * Checks the pure functions that turn the engine's status words into the home page's issue names,
 * resolve commands, colour and text id. No window or engine is needed: each test feeds in words
 * and facts as plain values and compares the complete result, order included. The larger tests are
 * tables, where one row is one case and the streamed value tells which row failed.
 */
#include "pages/home/HomeIssueList.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace home {
namespace {

using ::testing::ElementsAreArray;

// Sixteen bytes hold exactly four 32-bit words. All four values differ, so a swapped pair of
// fields would show.
TEST(HomeIssueListTest, TheWordsAreTheRecordsFirstFour) {
  std::array<BYTE, 16> record{};
  const uint32_t words[] = {2, 0x1001, 0x8, 0x10};
  std::memcpy(record.data(), words, sizeof(words));
  const StatusWords read = ReadStatusWords(record.data());
  EXPECT_EQ(read.state, 2u);
  EXPECT_EQ(read.flags, 0x1001u);
  EXPECT_EQ(read.secondFlags, 0x8u);
  EXPECT_EQ(read.updateFlags, 0x10u);
}

// The words come from the status record and the facts from elsewhere in the program; the items are
// the full expected list, so an extra issue fails as well as a missing one.
struct IssueRow {
  const char* what;
  StatusWords words;
  IssueFacts facts;
  std::vector<std::u16string> items;
  bool moreMode;
};

// A running firewall needs both its filters and the enabled setting, so one argument sets the two.
// The wanted argument is separate because a stopped firewall is an issue only if it is wanted.
IssueFacts WithFirewall(bool running, bool wanted = true) {
  IssueFacts facts;
  facts.firewallInstalled = true;
  facts.firewallInterface = true;
  facts.firewallFilters = running;
  facts.firewallEnabled = running;
  facts.firewallWanted = wanted;
  return facts;
}

// Leaves firewallInterface at its default. In the table, flag 0x2 then yields shields_off, and 0x3
// yields that item once, not twice.
IssueFacts WithoutFirewallInterface() {
  IssueFacts facts;
  facts.firewallInstalled = true;
  return facts;
}

// The positive items appear only as filler: with state 0 and one issue, firewall_ok and version_ok
// bring the list to three, while four issues get none. Those four stay out of the more mode, which
// the twelve items under state 2 do enter.
TEST(HomeIssueListTest, TheItemsFollowTheTablesOrder) {
  IssueFacts antispamOff;
  antispamOff.antispamOnPowerbar = false;
  IssueFacts selfDefenseOff;
  selfDefenseOff.selfDefense = 0;
  IssueFacts silent;
  silent.silentMode = true;
  const IssueRow rows[] = {
      {"every flag",
       {2, 0x1 | 0x4 | 0x20 | 0x80 | 0x100 | 0x400 | 0x800 | 0x1000, 0x8 | 0x10, 0x10},
       selfDefenseOff,
       {u"service_off", u"shields_off", u"antispam_off", u"autoupdate_off", u"defs_out_of_date", u"incompat",
        u"inconsist", u"secure_dns_cant_run", u"reboot_required", u"wrong_time", u"self_defense_off",
        u"version_outdated"},
       true},
      {"some shields", {1, 0x00400000, 0, 0}, {}, {u"some_shields_off"}, false},
      {"antispam off but not on the power bar", {1, 0x4, 0, 0}, antispamOff, {}, false},
      {"grey hides the service and self-defence", {3, 0x1000, 0, 0}, selfDefenseOff, {}, false},
      {"firewall stopped", {1, 0, 0, 0}, WithFirewall(false), {u"firewall_off"}, false},
      {"firewall stopped but not wanted", {1, 0, 0, 0}, WithFirewall(false, false), {}, false},
      {"no interface: the flag is a shield", {1, 0x2, 0, 0}, WithoutFirewallInterface(), {u"shields_off"}, false},
      {"no interface: shields off once", {1, 0x3, 0, 0}, WithoutFirewallInterface(), {u"shields_off"}, false},
      {"silent mode", {1, 0, 0, 0}, silent, {u"silent_mode_on"}, false},
      {"green fills up to three",
       {0, 0x20, 0, 0},
       WithFirewall(true),
       {u"autoupdate_off", u"firewall_ok", u"version_ok"},
       false},
      {"green with four issues",
       {0, 0x20 | 0x80 | 0x100 | 0x800, 0, 0},
       {},
       {u"autoupdate_off", u"defs_out_of_date", u"incompat", u"secure_dns_cant_run"},
       false},
  };
  for (const IssueRow& row : rows) {
    const IssueList list = BuildIssueNames(row.words, row.facts);
    EXPECT_THAT(list.items, ElementsAreArray(row.items)) << row.what;
    EXPECT_EQ(list.moreMode, row.moreMode) << row.what;
    // The more mode gives up one of the three places in the status box, so two items remain.
    EXPECT_EQ(list.shownInStatusBox, row.moreMode ? 2u : 3u) << row.what;
  }
}

// Different shield flags lead to a single app:shields_on. In the update word 0x10 wins over 0x8:
// both together give only the program update, and 0x8 alone gives the definitions. The last row
// has issues without a command, so its list is empty.
TEST(HomeIssueListTest, ResolveAllTakesTheCommandsInOrder) {
  struct Row {
    StatusWords words;
    std::vector<std::u16string> commands;
  };
  const Row rows[] = {
      {{2, 0x1 | 0x20 | 0x400, 0, 0x10 | 0x8},
       {u"app:shields_on", u"app:auto_update_on", u"{load_page:page_update}{click_button:#update_program}",
        u"app:repair"}},
      {{2, 0x4, 0, 0x8}, {u"app:shields_on", u"{load_page:page_update}{click_button:#update_definitions}"}},
      {{2, 0x00010000, 0, 0}, {u"app:shields_on"}},
      {{2, 0x2, 0, 0}, {u"app:shields_on"}},
      {{2, 0x80 | 0x100, 0x8, 0}, {}},
  };
  for (const Row& row : rows) {
    EXPECT_THAT(ResolveAllCommands(row.words), ElementsAreArray(row.commands)) << row.words.flags;
  }
}

// State 4 lies outside the four listed states and takes the same yellow and text as state 1.
TEST(HomeIssueListTest, TheStateGivesColourAndText) {
  struct Row {
    uint32_t state;
    const char16_t* colour;
    UINT text;
  };
  for (const Row row : {Row{0, u"green", 8430}, Row{1, u"yellow", 6138}, Row{2, u"red", 8340}, Row{3, u"gray", 8045},
                        Row{4, u"yellow", 6138}}) {
    EXPECT_EQ(std::u16string(StateColour(row.state)), row.colour) << row.state;
    EXPECT_EQ(StatusTextId(row.state), row.text) << row.state;
  }
}

}  // namespace
}  // namespace home
