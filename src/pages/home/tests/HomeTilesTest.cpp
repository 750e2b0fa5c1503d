/*
 * Checks the functions behind the tile layout: defaults and fill candidates by edition type,
 * parsing and writing of the stored text, and the insertion of service tiles. They work on plain
 * command lists, so no page or engine is involved. The expected lists are compared in order,
 * because the position in a list decides which tile gets the command.
 */
#include "pages/home/HomeTiles.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace home {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Types 3 and 12 share one layout and 14 has its own; the others tried, 0 among them, get the
// common one, which differs from the first only in its last entry.
TEST(HomeTilesTest, TheDefaultsFollowTheEditionType) {
  struct Row {
    int32_t edition;
    CommandList defaults;
  };
  const CommandList complete = {u"smart_scan", u"load_page:page_plugin_cleanup",
                                u"load_page:page_home_network_security", u"switch_to_sandmoor"};
  const CommandList other = {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security",
                             u"load_page:page_tunnelix"};
  const Row rows[] = {
      {3, complete}, {12, complete}, {14, {u"start_scan:quick", u"update_program", u"show_chest", u"show_scan_logs"}},
      {1, other},    {2, other},     {0, other}};
  for (const Row& row : rows) {
    EXPECT_THAT(DefaultTiles(row.edition), ElementsAreArray(row.defaults)) << row.edition;
  }
}

TEST(HomeTilesTest, TheFillCandidatesFollowTheEditionType) {
  EXPECT_THAT(FillCandidates(14), ElementsAre(u"show_scan_logs", u"update_program"));
  for (const int32_t edition : {1, 2, 3, 12}) {
    EXPECT_THAT(FillCandidates(edition),
                ElementsAre(u"install_mobile_security", u"start_scan:quick", u"update_program", u"show_chest"));
  }
}

// A former layout is dropped only on a full match: the same text without its fourth entry is split
// as usual. Empty pieces vanish, so "a,,b," gives two commands.
TEST(HomeTilesTest, TheStoredTextSplitsAtCommasAndTheFormerLayoutsCountAsNone) {
  struct Row {
    const char16_t* stored;
    CommandList commands;
  };
  const Row rows[] = {
      {u"start_scan:quick,start_browser_cleanup,empty,install_mobile_security", {}},
      {u"start_scan:quick,start_browser_cleanup,empty,open_ipm_url:142", {}},
      {u"start_scan:quick,start_browser_cleanup,empty", {u"start_scan:quick", u"start_browser_cleanup", u"empty"}},
      {u"a,,b,", {u"a", u"b"}},
      {u",", {}},
      {u"", {}},
  };
  for (const Row& row : rows) {
    EXPECT_THAT(ParseTileLayout(row.stored), ElementsAreArray(row.commands)) << std::u16string(row.stored).size();
  }
}

// A null pointer is a tile without a command and is written as "empty", which keeps its place at
// the end. An empty string differs: it leaves a gap between commas inside the text and nothing at
// the end.
TEST(HomeTilesTest, TheLayoutTextKeepsTrailingEmptyTiles) {
  EXPECT_EQ(TileLayoutText({u"smart_scan", u"show_chest", nullptr, nullptr}), u"smart_scan,show_chest,empty,empty");
  EXPECT_EQ(TileLayoutText({u"a", u"", u"b"}), u"a,,b");
  EXPECT_EQ(TileLayoutText({u"a", u""}), u"a");
  EXPECT_EQ(TileLayoutText({}), u"");
}

// In the state columns 1 is active, 2 is inactive and 0 means that no earlier state is known.
struct ServiceRow {
  const char* what;
  bool vpn;
  uint8_t previous;
  uint8_t now;
  CommandList before;
  CommandList after;
};

// A tile replaces entry 4, or entry 3 if the other service already has entry 4. Only the step from
// 2 to 1 triggers it. With five entries the VPN tile still replaces entry 4, while the clean-up
// tile stays out. Turning inactive takes no tile away.
TEST(HomeTilesTest, AServiceTileGoesInOnlyWhenTheServiceTurnsActive) {
  const ServiceRow rows[] = {
      {"vpn into entry 4", true, 2, 1, {u"a", u"b", u"c", u"d"}, {u"a", u"b", u"c", kVpnTile}},
      {"vpn beside the clean-up tile",
       true,
       2,
       1,
       {u"a", u"b", u"c", kCleanupTile},
       {u"a", u"b", kVpnTile, kCleanupTile}},
      {"vpn into five", true, 2, 1, {u"a", u"b", u"c", u"d", u"e"}, {u"a", u"b", u"c", kVpnTile, u"e"}},
      {"vpn into three", true, 2, 1, {u"a", u"b", u"c"}, {u"a", u"b", u"c"}},
      {"vpn first load", true, 0, 1, {u"a", u"b", u"c", u"d"}, {u"a", u"b", u"c", u"d"}},
      {"vpn still active", true, 1, 1, {u"a", u"b", u"c", u"d"}, {u"a", u"b", u"c", u"d"}},
      {"vpn already there", true, 2, 1, {kVpnTile, u"b", u"c", u"d"}, {kVpnTile, u"b", u"c", u"d"}},
      {"clean-up into entry 4", false, 2, 1, {u"a", u"b", u"c", u"d"}, {u"a", u"b", u"c", kCleanupTile}},
      {"clean-up beside the vpn", false, 2, 1, {u"a", u"b", u"c", kVpnTile}, {u"a", u"b", kCleanupTile, kVpnTile}},
      {"clean-up into five", false, 2, 1, {u"a", u"b", u"c", u"d", u"e"}, {u"a", u"b", u"c", u"d", u"e"}},
      {"clean-up turning inactive", false, 1, 2, {u"a", u"b", u"c", u"d"}, {u"a", u"b", u"c", u"d"}},
  };
  for (const ServiceRow& row : rows) {
    // The functions change the list in place, so each row works on a copy.
    CommandList commands = row.before;
    if (row.vpn) {
      InsertVpnTile(commands, row.previous, row.now);
    } else {
      InsertCleanupTile(commands, row.previous, row.now);
    }
    EXPECT_THAT(commands, ElementsAreArray(row.after)) << row.what;
  }
}

}  // namespace
}  // namespace home
