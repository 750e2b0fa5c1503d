// The list of shield and tool switches over the simulated engine: the rows' words, the switch ids, start, the
// stop menu, the stop words and when they ask.

#include "pages/shields/ZmBehav_Shields.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShieldPagesTesting.h"
#include "win32/MessageQueue.h"

namespace shieldpages::testing {
namespace {

// The markup holds one case per test need: "row_behavior" names a shield the engine lacks, the
// antispam button carries no name, and "loose" is a stop button outside any provider row. The menu
// item also lies outside the rows, so a stop chosen there can't find its shield from the clicked
// element's parents.
constexpr char kList[] =
    "<div id='list' style='behavior: ZmBehav_Shields'>"
    "<div class='box' provider='WebShield' id='row_web'>"
    "<button id='activepro_webshield_on' name='start'>On</button>"
    "<button id='activepro_webshield_off' name='stop'>Off</button>"
    "<button id='activepro_antispam_off'>Off</button></div>"
    "<div class='box' provider='Firewall' id='row_fw'><button id='activepro_firewall_on' name='start'>On</button>"
    "</div>"
    "<div provider='BehaviorShield' id='row_behavior'></div>"
    "<button id='loose' name='stop'>Off</button>"
    "<menu id='popup'><li id='stop_n_hours'>1 hour</li></menu></div>";

class ZmBehav_ShieldsTest : public ShieldPagesTest {
 protected:
  // The raw pointer is taken before the move, because the application then holds the behavior and
  // the fixture only borrows it.
  ZmBehav_ShieldsTest() {
    auto behavior = std::make_unique<ZmBehav_Shields>(app_, app_);
    list_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
  }
  // Calls the handler directly with the list as its element, so a test can pair a command name
  // with a clicked element that carries another one, as "open_settings" with "#loose".
  bool Command(std::u16string_view name, const char* clicked) {
    return list_->OnCommand(name, Find("#list"), Find(clicked));
  }
  // The codes posted to the list's own window since the last look.
  std::vector<WPARAM> WindowEvents() const {
    std::vector<WPARAM> codes;
    MSG message{};
    // PM_REMOVE empties the queue of WM_APP messages, so a second call returns only what was
    // posted after the first.
    while (PeekMessageW(&message, window_.GetHwnd(), WM_APP, WM_APP, PM_REMOVE)) {
      codes.push_back(message.wParam);
    }
    return codes;
  }

  ZmBehav_Shields* list_ = nullptr;
};

// Spot checks at the block edges fix the layout: a tool's on id lies 12 places after its off id
// (sandbox 0 and 12, fw 11 and 23), a shield's 8 places after (fsshield 24 and 32). Code that
// derives on or off from the index depends on this order.
TEST_F(ZmBehav_ShieldsTest, TheSwitchIdsAreTheToolsAndTheShieldsFirstOffThenOn) {
  const auto& ids = ZmBehav_Shields::SwitchIdTable();
  EXPECT_EQ(ids.front(), u"tools_sandbox_off");
  EXPECT_EQ(ids[11], u"tools_fw_off");
  EXPECT_EQ(ids[12], u"tools_sandbox_on");
  EXPECT_EQ(ids[23], u"tools_fw_on");
  EXPECT_EQ(ids[24], u"activepro_fsshield_off");
  EXPECT_EQ(ids[31], u"activepro_firewall_off");
  EXPECT_EQ(ids[32], u"activepro_fsshield_on");
  EXPECT_EQ(ids.back(), u"activepro_firewall_on");
}

TEST_F(ZmBehav_ShieldsTest, RowsShowTheirShieldsWord) {
  struct Row {
    int32_t state;
    const char16_t* word;
  };
  // Only 1 and 3 have words of their own; 0, 2 and 5 read "off". State 1 comes twice, so
  // "starting" is also reached from "off".
  const Row rows[] = {{1, u"starting"}, {3, u"on"}, {0, u"off"}, {1, u"starting"}, {2, u"off"}, {5, u"off"}};
  SetShieldState(u"WebShield", 1);
  Show(kList);
  for (const Row& row : rows) {
    SetShieldState(u"WebShield", row.state);
    // The state is set before the notification goes out, so a refresh it triggers reads the new
    // value.
    window_.SendNotification(AppEvent::kProtectionChanged, 0);
    EXPECT_EQ(Attribute("#row_web", "status"), row.word) << row.state;
    EXPECT_EQ(Attribute("#row_behavior", "status"), u"off") << "a shield the engine lacks";
  }
}

// The first command matches a switch id, yet its button has no name attribute; the second has a
// named button but an unknown command. Both must be refused.
TEST_F(ZmBehav_ShieldsTest, ASwitchIdWithoutANameIsNotHandled) {
  Show(kList);
  EXPECT_FALSE(Command(u"activepro_antispam_off", "#activepro_antispam_off"));
  EXPECT_FALSE(Command(u"open_settings", "#loose"));
}

TEST_F(ZmBehav_ShieldsTest, StartSetsTheShieldToRunStartsItAndRefreshesItsWindow) {
  struct Row {
    const char* button;
    std::vector<std::string> journaled;
  };
  // Both shields first get ProviderEnabled set to 1, but WebShield is then started through its
  // provider and the firewall through its own Enable call. The lines are looked up one by one, so
  // their order is not tested.
  const Row rows[] = {
      {"#activepro_webshield_on",
       {"SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n",
        "Provider(WebShield)::Start() -> 0\n"}},
      {"#activepro_firewall_on",
       {"SetProviderPropertyInt(Firewall, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n",
        "Firewall::Enable(1) -> 0\n"}},
  };
  SetShieldState(u"WebShield", 0);
  Show(kList);
  for (const Row& row : rows) {
    // Messages and journal lines left from showing the page or from the row before must go first,
    // or they would count for this button.
    WindowEvents();
    engine_.ClearJournal();
    EXPECT_TRUE(Command(std::u16string(Find(row.button).get_attribute("id")), row.button)) << row.button;
    for (const std::string& line : row.journaled) {
      EXPECT_TRUE(Journaled(line)) << row.button << ": " << line << engine_.Journal();
    }
    // Compares the whole list: exactly one message with code 2 may arrive, so a doubled refresh
    // fails too.
    EXPECT_EQ(WindowEvents(), std::vector<WPARAM>{2}) << row.button;
  }
}

TEST_F(ZmBehav_ShieldsTest, StopOpensTheMenuForTheRowAndItsWordsStopTheSelectedShield) {
  Show(kList);
  EXPECT_TRUE(Command(u"stop", "#loose")) << "no row: handled, nothing opens";
  EXPECT_FALSE(Find("#popup").get_state(STATE_POPUP));
  EXPECT_TRUE(Command(u"activepro_webshield_off", "#activepro_webshield_off"));
  // The menu remembers the row's provider in "selected"; the stop words below are expected to act
  // on that shield.
  EXPECT_EQ(Attribute("#popup", "selected"), u"WebShield");
  EXPECT_EQ(Attribute("#activepro_webshield_off", "isPopupOpen"), u"1");
  EXPECT_TRUE(Find("#popup").get_state(STATE_POPUP));
  EXPECT_TRUE(Command(u"stop_n_hours", "#stop_n_hours"));
  // One hour is 60 * 60 * 1000 = 3600000 milliseconds.
  EXPECT_EQ(app_.stops, (std::vector<StopCall>{{u"WebShield", 3600000, 0, true}}));
  // With the engine gone the word still counts as handled, but the list of stops must stay at the
  // one entry made above.
  app_.core = nullptr;
  EXPECT_TRUE(Command(u"stop_perm", "#stop_n_hours"));
  EXPECT_EQ(app_.stops.size(), 1u) << "no stop without the engine";
}

TEST_F(ZmBehav_ShieldsTest, OnlyTheSettingsWindowWithItsPasswordOnStopsWithoutAsking) {
  LoadCommonModule();
  struct Row {
    const char* what;
    bool settingsWindow;
    int32_t password;
    bool ask;
  };
  // The question is skipped only where both conditions hold; the other two rows each drop one of
  // them.
  const Row rows[] = {
      {"another page with the password", false, 1, true},
      {"the settings window with its password", true, 1, false},
      {"the settings window without a password", true, 0, true},
  };
  Show(kList);
  ZmHtm_Base settings;
  ASSERT_EQ(settings.AttachHtml(u"IDR_HTM_DIALOG_SETTINGS", nullptr, true, owner_), 0u);
  for (const Row& row : rows) {
    // Written anew for every row, so no row inherits the password setting of the one before.
    SetProperty(u"zemrocfg://zemro5/Common/PasswordSettings", row.password);
    const HELEMENT element = row.settingsWindow ? settings.GetRootElement() : window_.GetRootElement();
    EXPECT_EQ(list_->ShouldAskBeforeStop(element), row.ask) << row.what;
  }
}

}  // namespace
}  // namespace shieldpages::testing
