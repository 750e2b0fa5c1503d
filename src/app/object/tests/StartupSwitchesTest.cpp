/*
 * Parses lists of command-line arguments into fresh StartupSwitches and compares all five fields
 * with a table.
 */
#include "app/object/StartupSwitches.h"

#include <gtest/gtest.h>

namespace {

struct SwitchRow {
  std::vector<std::u16string> arguments;
  StartupSwitches expected;
};

void ExpectSame(const StartupSwitches& actual, const StartupSwitches& expected, size_t row) {
  EXPECT_EQ(actual.showUi, expected.showUi) << "row " << row;
  EXPECT_EQ(actual.welcome, expected.welcome) << "row " << row;
  EXPECT_EQ(actual.welcomeBeforeReboot, expected.welcomeBeforeReboot) << "row " << row;
  EXPECT_EQ(actual.sandmoorBrowser, expected.sandmoorBrowser) << "row " << row;
  EXPECT_EQ(actual.vpn, expected.vpn) << "row " << row;
}

TEST(StartupSwitchesTest, EachSwitchWholeAndInAnyCase) {
  // Expected values follow the order of the checks in ExpectSame, with showUi first. Every
  // recognised switch turns showUi off as well as setting its own flag, so /vpn gives false first
  // and true last.
  const SwitchRow rows[] = {
      {{}, {true, false, false, false, false}},
      {{u"/nogui"}, {false, false, false, false, false}},
      {{u"/NoGui"}, {false, false, false, false, false}},
      {{u"/silent"}, {false, false, false, false, false}},
      {{u"/WELCOME"}, {false, true, false, false, false}},
      {{u"/welcome_pre_reboot"}, {false, false, true, false, false}},
      {{u"/SdmoorBrowser"}, {false, false, false, true, false}},
      {{u"/vpn"}, {false, false, false, false, true}},
      // Only whole arguments count: prefixes, longer words and other spellings are ignored.
      {{u"/vpnx", u"vpn", u"/welcome_pre", u"-nogui", u"/silent ", u""}, {true, false, false, false, false}},
      // Order does not matter and flags add up.
      {{u"/vpn", u"other", u"/welcome"}, {false, true, false, false, true}},
      {{u"/welcome", u"/vpn"}, {false, true, false, false, true}},
  };
  for (size_t row = 0; row < std::size(rows); ++row) {
    // Made anew for each row, since flags add up and one row's would otherwise carry over to the
    // next.
    StartupSwitches switches;
    ParseCommandLine(rows[row].arguments, switches);
    ExpectSame(switches, rows[row].expected, row);
  }
}

}  // namespace
