/*
 * Checks the home page's four tiles: which commands fill them, how a menu choice changes one, and
 * how the layout is stored. The layout is one string property with the tiles' commands separated
 * by commas. At attach each command is looked up among the tile menu's items, which supply caption
 * and icon. The fixture's helpers write and read the property, open the menu on a tile and send a
 * menu click straight to the behavior.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HomePageTesting.h"
#include "pages/home/ZmBehav_PageHome.h"

namespace home::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr char16_t kLayout[] = u"zemrocfg://zemro5/Common/HomePageTiles";

constexpr char kTile[] = "<div class='icon'></div><div class='center'></div><div class='command'>page's</div>";

// Builds four tiles whose commands are page_t1 to page_t4, so a tile the behavior left alone is
// easy to tell from a filled one. The menu items hold what a tile needs: the command, a caption,
// and for some an icon or a string id.
std::string Page() {
  std::string page = "<div id='home' style='behavior: ZmBehav_PageHome'><div id='tiles_lane'>";
  for (const char* id : {"t1", "t2", "t3", "t4"}) {
    page += std::string("<div class='tile' id='") + id + "' zm_command='page_" + id + "'>" + kTile + "</div>";
  }
  page +=
      "</div><div id='slots_lane' hidden></div>"
      "<div id='tile_context'><menu>"
      "<li class='item' id='t1_item' cmd='smart_scan' icon='img/scan.png' IDS='8440'>Scan</li>"
      "<li class='item sub' id='quick' cmd='start_scan:quick'>Quick scan</li>"
      "<li class='item' cmd='load_page:page_plugin_cleanup' icon='img/clean.png'>Clean-up</li>"
      "<li class='item' cmd='load_page:page_home_network_security'>Network</li>"
      "<li class='item' cmd='switch_to_sandmoor' dependency='zis_cmp_snx'>Safe browsing</li>"
      "<li class='item' cmd='load_page:page_tunnelix'>VPN</li>"
      "<li class='item' cmd='install_mobile_security' available_for='no_such_edition'>Mobile</li>"
      "<li class='item' id='update' cmd='update_program'>Update</li>"
      "<li class='item' id='chest' cmd='show_chest'>Chest</li>"
      "<li class='item' id='long21' cmd='long21'>twenty-one characters</li>"
      "<li class='item' id='long22' cmd='long22'>twenty-two characters!</li>"
      "<li id='slot_machine_start'>Slots</li>"
      "</menu></div></div>";
  return page;
}

class ZmBehav_PageHomeTilesTest : public HomePageTest {
 protected:
  ZmBehav_PageHomeTilesTest() {
    auto behavior = std::make_unique<ZmBehav_PageHome>(app_);
    home_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    InstallComponent(u"zis_cmp_snx");
  }
  // Refresh makes the product data read the engine again; it has to follow the state change, or
  // the page would still work with the edition read earlier.
  void UseEdition(int32_t edition) {
    SetEngineState(u"Edition", edition);
    app_.Product().Refresh(engine_.Core());
  }
  void Store(const char16_t* layout) const { ASSERT_EQ(engine_.Core().SetPropertyString(kLayout, layout), 0u); }
  std::u16string Stored() const {
    // The engine fills a fixed buffer of 4000 characters, so the string is cut at its terminator
    // before it is compared.
    std::u16string text(4000, u'\0');
    EXPECT_EQ(engine_.Core().GetPropertyString(kLayout, text.data(), 4000), 0u);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  }
  std::vector<std::u16string> TileCommands() const {
    std::vector<std::u16string> commands;
    for (const char* tile : {"#t1", "#t2", "#t3", "#t4"}) {
      commands.push_back(Attribute(tile, "zm_command"));
    }
    return commands;
  }
  // Passes the tile's inner .command element, as a click on the caption would; the behavior has to
  // find the tile around it.
  void OpenMenuOn(const char* tile) { home_->ShowTileMenu(Find(tile).find_first(".command"), 10, 10); }
  void Choose(const char* item) {
    BEHAVIOR_EVENT_PARAMS event;
    event.cmd = MENU_ITEM_CLICK;
    event.heTarget = Find(item);
    event.he = event.heTarget;
    EXPECT_TRUE(home_->handle_event(Find("#home"), event));
  }

  ZmBehav_PageHome* home_ = nullptr;
};

TEST_F(ZmBehav_PageHomeTilesTest, WithoutAStoredLayoutTheEditionsDefaultsFillTheLane) {
  struct Row {
    int32_t edition;
    const char16_t* layout;
    std::vector<std::u16string> tiles;
  };
  // An empty property gives the edition's defaults, and so do the two stored lists of editions 12
  // and 1. Their first command, start_scan:quick, has a menu item and yet gives way to smart_scan,
  // so these lists are set aside as a whole and not repaired place by place. Edition 1 differs
  // from the others in its fourth tile.
  const Row rows[] = {
      {3,
       u"",
       {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security",
        u"switch_to_sandmoor"}},
      {12,
       u"start_scan:quick,start_browser_cleanup,empty,install_mobile_security",
       {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security",
        u"switch_to_sandmoor"}},
      {1,
       u"start_scan:quick,start_browser_cleanup,empty,open_ipm_url:142",
       {u"smart_scan", u"load_page:page_plugin_cleanup", u"load_page:page_home_network_security",
        u"load_page:page_tunnelix"}},
  };
  for (const Row& row : rows) {
    // The page of the row before saves its tiles when it goes.
    Show("<p>none</p>");
    UseEdition(row.edition);
    Store(row.layout);
    Show(Page());
    EXPECT_THAT(TileCommands(), ElementsAreArray(row.tiles)) << row.edition;
  }
}

TEST_F(ZmBehav_PageHomeTilesTest, ACandidateNeedsOnlyAnItemAndSkipsListedCommands) {
  UseEdition(1);
  // The second place is empty and gets install_mobile_security, although that item is marked for
  // an edition other than this one. The other three commands keep their places.
  Store(u"smart_scan,empty,update_program,show_chest");
  Show(Page());
  EXPECT_THAT(TileCommands(), ElementsAre(u"smart_scan", u"install_mobile_security", u"update_program", u"show_chest"));
}

TEST_F(ZmBehav_PageHomeTilesTest, AStoredCommandIsQuotedInTheItemsSelector) {
  UseEdition(1);
  // Put unquoted into an attribute selector, the first entry would close the quote and add a
  // second condition, and the two together would match the show_chest item. Quoted, it matches
  // nothing, and the tile gets a substitute command.
  Store(u"show_chest\"][cmd^=\"show,update_program,smart_scan,load_page:page_plugin_cleanup");
  Show(Page());
  EXPECT_EQ(Attribute("#t1", "zm_command"), u"install_mobile_security")
      << "the stored text names no item, however it is written";
}

TEST_F(ZmBehav_PageHomeTilesTest, AShortStoredListGetsTheDefaultsAppended) {
  UseEdition(2);
  // Three commands are stored for four tiles. They stay in front, and the edition's first default,
  // smart_scan, fills the fourth.
  Store(u"show_chest,update_program,load_page:page_tunnelix");
  Show(Page());
  EXPECT_THAT(TileCommands(), ElementsAre(u"show_chest", u"update_program", u"load_page:page_tunnelix", u"smart_scan"));
}

TEST_F(ZmBehav_PageHomeTilesTest, AnUnreadableLayoutLeavesThePagesTiles) {
  engine_.ClearJournal();
  Show(Page());
  const std::string journal = engine_.Journal();
  // The journal must show that the property was asked for and that the call did not return 0;
  // otherwise the untouched tiles below could have another cause.
  ASSERT_NE(journal.find("GetPropertyString(zemrocfg://zemro5/Common/HomePageTiles"), std::string::npos);
  ASSERT_EQ(journal.find("GetPropertyString(zemrocfg://zemro5/Common/HomePageTiles, 4000) -> 0"), std::string::npos);
  EXPECT_THAT(TileCommands(), ElementsAre(u"page_t1", u"page_t2", u"page_t3", u"page_t4"));
}

TEST_F(ZmBehav_PageHomeTilesTest, AMenuChoiceChangesTheMarkedTileAndSaves) {
  UseEdition(3);
  Store(u"");
  Show(Page());
  OpenMenuOn("#t1");
  // The has_popup mark tells the later choice which tile to change, so two marked tiles would make
  // it ambiguous.
  OpenMenuOn("#t2");
  EXPECT_EQ(Attribute("#t1", "has_popup"), u"<absent>") << "opening the menu on B unmarks A";
  Choose("#chest");
  EXPECT_EQ(Attribute("#t2", "has_popup"), u"<absent>");
  // No save is called here: the choice itself stores the list. The new command sits in the second
  // place and the other three are the defaults.
  EXPECT_EQ(Stored(), u"smart_scan,show_chest,load_page:page_home_network_security,switch_to_sandmoor");
}

TEST_F(ZmBehav_PageHomeTilesTest, ClearedTilesAreSavedAsEmpty) {
  UseEdition(3);
  Store(u"");
  Show(Page());
  // A cleared tile loses its command attribute and shows the add picture. In the stored string it
  // becomes the word "empty", which keeps the number of places at four.
  for (const char* tile : {"#t3", "#t4"}) {
    OpenMenuOn(tile);
    EXPECT_TRUE(home_->OnCommand(u"clear_tile", Find("#home"), Find(tile)));
  }
  EXPECT_EQ(Attribute("#t4", "zm_command"), u"<absent>");
  EXPECT_EQ(std::u16string(Find("#t4").find_first(".center").get_style_attribute("background-image")),
            u"url(res:img_contents/add_tile.png)");
  home_->SaveHomeTiles(Find("#home"));
  EXPECT_EQ(Stored(), u"smart_scan,load_page:page_plugin_cleanup,empty,empty");
}

TEST_F(ZmBehav_PageHomeTilesTest, ACaptionLongerThanTwentyOneCharactersWraps) {
  struct Row {
    const char* item;
    const char16_t* wrap;
  };
  Store(u"");
  Show(Page());
  // The long caption goes first, so the second row also shows that the wrap attribute is taken
  // away again. Neither item has a string id, so the tile must not have one left either.
  for (const Row row : {Row{"#long22", u""}, Row{"#long21", u"<absent>"}}) {
    OpenMenuOn("#t1");
    Choose(row.item);
    EXPECT_EQ(Attribute("#t1 .command", "wrap"), row.wrap) << row.item;
    EXPECT_EQ(Attribute("#t1 .command", "IDS"), u"<absent>");
  }
}

// The first tile's caption comes from string 8440. Localization after the attach writes it again
// in mixed case, while a choice made later keeps the upper case. The quick scan item has no icon
// and takes the one of the item above it.
TEST_F(ZmBehav_PageHomeTilesTest, AStringIdGivesTheUpperCasedCaptionAndASubItemTheGroupsIcon) {
  Store(u"smart_scan,start_scan:quick,show_chest,update_program");
  Show(Page());
  EXPECT_EQ(Find("#t1 .command").text(), u"Scan for issues") << "the window's localization comes after the attach";
  OpenMenuOn("#t3");
  Choose("#t1_item");
  EXPECT_EQ(Find("#t3 .command").text(), u"SCAN FOR ISSUES");
  EXPECT_EQ(Attribute("#t1 .command", "IDS"), u"8440");
  EXPECT_EQ(std::u16string(Find("#t1 .icon").get_style_attribute("background-image")), u"url(res:img/scan.png)");
  EXPECT_EQ(Find("#t2 .command").text(), u"Quick scan");
  EXPECT_EQ(std::u16string(Find("#t2 .icon").get_style_attribute("background-image")), u"url(res:img/scan.png)");
}

TEST_F(ZmBehav_PageHomeTilesTest, TheSlotMachineReplacesTheLaneAndIsReported) {
  Show(Page());
  // Removes the attach's calls, so that the single feature report counted below comes from
  // starting the slot machine.
  engine_.ClearJournal();
  EXPECT_TRUE(home_->OnCommand(u"slot_machine_start", Find("#home"), Find("#slot_machine_start")));
  EXPECT_EQ(Attribute("#tiles_lane", "hidden"), u"");
  EXPECT_EQ(Attribute("#slots_lane", "hidden"), u"<absent>");
  EXPECT_EQ(Attribute("#slots_lane widget", "url"), u"file://slot.htm");
  EXPECT_EQ(Attribute("#slots_lane widget", "style"), u"width:100%; height:100%;") << "a valid length";
  EXPECT_EQ(CallCount("ReportFeatureUsage"), 1u);
  EXPECT_NE(engine_.Journal().find("ReportFeatureUsage(1, type:1, 6)"), std::string::npos) << engine_.Journal();
}

TEST_F(ZmBehav_PageHomeTilesTest, TheSlotMachineItemHidesWhileTheLaneHoldsTheVpnTile) {
  // The fourth default tile of edition 1 is the VPN page, so the slot machine's item starts
  // hidden. Putting the chest on that tile has to bring the item back without a new attach.
  UseEdition(1);
  Store(u"");
  Show(Page());
  EXPECT_EQ(Attribute("#slot_machine_start", "hidden"), u"");
  OpenMenuOn("#t4");
  Choose("#chest");
  EXPECT_EQ(Attribute("#slot_machine_start", "hidden"), u"<absent>");
}

}  // namespace
}  // namespace home::testing
