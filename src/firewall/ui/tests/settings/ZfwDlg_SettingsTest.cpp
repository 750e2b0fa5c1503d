// The firewall settings dialog on its own pages over the simulated firewall: what the networks sub-page shows,
// what OK writes back and sets, and when the firewall's change bracket is committed.

#include "firewall/ui/settings/ZfwDlg_Settings.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "PackedModules.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "engine/interfaces/ZfwRecords.h"
#include "hlengine/DomElement.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/ProgramDialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "mfc/DialogInitHook.h"
#include "settings/interfaces/ZmCfg_Item.h"
#include "settings/interfaces/ZmConfigFactory.h"
#include "win32/OsFacts.h"
#include "win32/testing/MessagePump.h"

namespace {

using htmlayout::dom::element;

// The simulated firewall's current network is the one with this gateway hardware.
const std::vector<BYTE> kCurrentGateway = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// The record starts zeroed, so a name shorter than its field ends in a NUL. Neither copy checks a
// length: the name and the gateway address must fit their fields.
ZfwNetworkProfile Network(std::u16string_view name, const std::vector<BYTE>& gateway, DWORD profile) {
  ZfwNetworkProfile network{};
  std::copy(name.begin(), name.end(), network.name);
  std::copy(gateway.begin(), gateway.end(), network.hardwareAddress);
  network.hardwareAddressLength = static_cast<uint32_t>(gateway.size());
  network.profile = static_cast<int32_t>(profile);
  return network;
}

// Keeps the broadcasts, each with whether the firewall had committed its changes by then.
class BroadcastingApp final : public apptest::ContextApp {
 public:
  // The journal is read at the moment of the broadcast, so afterCommit records the order of the
  // two events and not merely that both happened. Without an engine it is false.
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    const std::string journal = engine != nullptr ? engine->Journal() : std::string();
    broadcasts.push_back({event, value, journal.find("Firewall::CommitChanges") != std::string::npos});
    return 0;
  }

  struct Broadcast {
    AppEvent event;
    LPARAM value;
    bool afterCommit;
    bool operator==(const Broadcast&) const = default;
  };
  // Not owned; the fixture points it at its own engine, which is declared before the application
  // and so outlives it.
  const firewalltest::ConnectionsEngine* engine = nullptr;
  std::vector<Broadcast> broadcasts;
};

// The trusted address ranges of the rules sub-page, saved with the status the test sets.
class FriendsSetting final : public ZmCfg_Item {
 public:
  // Keeps a reference to the status, not a copy, so a test can change the outcome of Save after
  // the setting has been created.
  explicit FriendsSetting(const DWORD& status) : status_(status) {}
  std::u16string GetKey() const override { return u"RW_FW_FRIENDS"; }
  DWORD Save() override { return status_; }
  DWORD Load() override { return 0; }

 private:
  const DWORD& status_;
};

class FriendsFactory final : public ZmConfigFactory {
 public:
  // Only an element whose RW attribute is exactly fw_friends gets a setting; without that
  // attribute, or with another value, the answer is null.
  std::unique_ptr<ZmCfg_Item> Create(HELEMENT bound, const VALUE*, LPCWSTR, LPCWSTR) override {
    const char16_t* binding = element(bound).get_attribute("RW");
    if (binding == nullptr || std::u16string_view(binding) != u"fw_friends") {
      return nullptr;
    }
    return std::make_unique<FriendsSetting>(saveStatus);
  }

  // What Save of the created settings returns: 0 lets OK go through, another value makes the save
  // fail. The factory must outlive its settings, which refer to this field.
  DWORD saveStatus = 0;
};

class ZfwDlg_SettingsTest : public ::testing::Test {
 protected:
  // Connects the application to the simulated engine and stores three networks before a dialog
  // exists. Their profiles are stored as 1, 2 and 3, and only Home has the current gateway, so the
  // firewall's current mode is expected to follow Home.
  ZfwDlg_SettingsTest() {
    firewalltest::LoadPackedModules();
    app_.core = &engine_.Core();
    app_.firewall = &engine_.Firewall();
    app_.engine = &engine_;
    app_.valueAdapterFactory = &factory_;
    Seed({Network(u"Home", kCurrentGateway, zfw::kModeHome),
          Network(u"Office", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, zfw::kModeWork),
          Network(u"Lounge", {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, zfw::kModeAirport)});
  }
  ~ZfwDlg_SettingsTest() override {
    // The window goes first, while its dialog object and the resource modules still exist; then
    // the object, then the modules. Messages still queued are discarded last, so they don't reach
    // the next test.
    if (dialog_ && dialog_->GetSafeHwnd() != nullptr) {
      dialog_->DestroyWindow();
    }
    dialog_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
  }

  void Seed(const std::vector<ZfwNetworkProfile>& networks) const {
    ASSERT_EQ(engine_.Firewall().SetProfiles(reinterpret_cast<const BYTE*>(networks.data()),
                                             static_cast<DWORD>(networks.size())),
              0u);
    // Storing the networks writes to the journal itself; without the clearing, a later search for
    // SetProfiles would find this call instead of the dialog's.
    engine_.ClearJournal();
  }
  // Names and profile values as the firewall keeps them now.
  std::vector<std::pair<std::u16string, int32_t>> Stored() const {
    // GetProfiles hands out a buffer that has to go back through FreeProfiles, so the names and
    // profiles are copied out first.
    BYTE* records = nullptr;
    DWORD count = 0;
    int32_t current = -1;
    EXPECT_EQ(engine_.Firewall().GetProfiles(&records, &count, &current), 0u);
    std::vector<std::pair<std::u16string, int32_t>> stored;
    for (DWORD i = 0; i < count; ++i) {
      ZfwNetworkProfile network{};
      // Records lie kProfileSize bytes apart in a plain byte buffer; copying each into a local
      // record avoids relying on the buffer's alignment.
      std::memcpy(&network, records + i * zfw::kProfileSize, sizeof network);
      // The name ends at the first NUL or, if there is none, at the end of the field, so a
      // completely filled field is still read within its bounds.
      stored.emplace_back(
          std::u16string(network.name, std::find(std::begin(network.name), std::end(network.name), u'\0')),
          network.profile);
    }
    engine_.Firewall().FreeProfiles(records);
    return stored;
  }
  // A plain substring search over the journal since it was last cleared. A line cut off after the
  // opening bracket therefore matches the call with whatever arguments.
  bool Journaled(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }

  void Open() {
    // Replaces the dialog of an earlier Open. The pending messages are dispatched before
    // returning, so the tests see the page after its posted work has run.
    dialog_ = std::make_unique<ZfwDlg_Settings>(&host_);
    ASSERT_TRUE(dialog_->CreatePageWithArgs(kFirewallSettingsPage, ParamMap{}));
    dialog_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
  }
  // Clicks a sub-page's entry in the task bar: the networks or the rules.
  void ShowSubPage(const char16_t* selector) const {
    hlengine::testing::Click(dialog_->GetElementW(u"tasks_column").find_first(selector));
    win32::testing::DispatchPending();
  }
  void ShowNetworks() const { ShowSubPage(u"#taskbaritem_profiles"); }
  void ShowRules() const { ShowSubPage(u".sub:first-child"); }

  element Row(int index) const {
    // Row ids are not renumbered: once row 1 is deleted, the network behind it is still found as
    // row 2. A missing row gives an invalid element, which tests check with is_valid.
    return dialog_->GetElementW(u"contents").find_first(("#row" + std::to_string(index)).c_str());
  }
  element DropDown(int index) const { return Row(index).find_first("widget[type=\"select-dropdown\"]"); }
  element Friends(int index) const { return Row(index).find_first("widget[type=\"checkbox\"]"); }
  std::u16string NameShown(int index) const { return Row(index).child(0).child(0).text(); }
  std::u16string Choice(int index) const { return DropDown(index).get_value().get_string(); }

  // Sets the drop-down's value and the box's state directly, without simulated input. The second
  // argument of set_state names the states to clear, so the box ends up as asked whatever it was
  // before.
  void Choose(int index, const char16_t* word, bool friends) const {
    DropDown(index).set_value(json::value(std::u16string_view(word)));
    const UINT checked = STATE_CHECKED;
    Friends(index).set_state(friends ? checked : 0u, friends ? 0u : checked);
  }
  void Rename(int index, const std::u16string& name) const { Row(index).child(0).child(0).set_text(name.c_str()); }
  // Hands the command to the dialog itself instead of clicking a button, then lets posted messages
  // run, so the result can be checked straight after the call.
  void Command(const char16_t* verb) const {
    ZmHtm_Command command(verb);
    dialog_->HandleHtmlCommand(command);
    win32::testing::DispatchPending();
  }
  bool IsOpen() const { return dialog_->IsWindowVisible() != FALSE; }

  // The order of these members matters: the engine is built from the prefix's folder and the host
  // from the application. The dialog comes last because it uses the host.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  BroadcastingApp app_;
  apptest::ContextFrameHost host_{app_};
  FriendsFactory factory_;
  std::unique_ptr<ZfwDlg_Settings> dialog_;
};

using StoredNetworks = std::vector<std::pair<std::u16string, int32_t>>;

TEST_F(ZfwDlg_SettingsTest, TheNetworksShowTheirProfilesAndOkWritesThemBackUnchanged) {
  Open();
  EXPECT_TRUE(Journaled("Firewall::BeginChanges("));
  ShowNetworks();
  ASSERT_TRUE(Row(2).is_valid());
  EXPECT_EQ(NameShown(0), u"Home");
  EXPECT_EQ(Row(0).child(1).text(), u"00-1A-2B-3C-4D-5E");
  EXPECT_NE(Row(0).get_attribute("current_network"), nullptr);
  EXPECT_EQ(Row(1).get_attribute("current_network"), nullptr);
  const struct {
    const char16_t* choice;
    bool friends;
    bool friendsDisabled;
  } shown[] = {{u"home", true, false}, {u"home", false, false}, {u"airport", false, true}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Choice(i), shown[i].choice) << i;
    EXPECT_EQ(Friends(i).get_state(STATE_CHECKED), shown[i].friends) << i;
    EXPECT_EQ(Friends(i).get_state(STATE_DISABLED), shown[i].friendsDisabled) << i;
  }
  // The box is tied to the drop-down of its own row by the row id in this selector, so it is
  // enabled only while that drop-down says "home".
  EXPECT_EQ(std::u16string(Friends(1).get_attribute("enable_when")),
            u"tr#row1 > td> widget[type=\"select-dropdown\"] > caption[value=\"home\"]");
  Command(u"ok");
  EXPECT_EQ(Stored(), (StoredNetworks{{u"Home", 1}, {u"Office", 2}, {u"Lounge", 3}}));
  // The mode is taken from the network with the current gateway: Home, with profile 1.
  EXPECT_TRUE(Journaled("Firewall::SetMode(1)"));
}

TEST_F(ZfwDlg_SettingsTest, AHomeChoiceIsFriendsOnlyWithItsBoxTicked) {
  const struct {
    bool friends;
    int32_t stored;
  } rows[] = {{false, 2}, {true, 1}};
  for (const auto& row : rows) {
    // OK in the previous pass has rewritten the stored networks, so each pass starts from the same
    // two again.
    Seed({Network(u"Home", kCurrentGateway, zfw::kModeHome),
          Network(u"Lounge", {0x02, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}, zfw::kModeAirport)});
    Open();
    ShowNetworks();
    Choose(1, u"home", row.friends);
    Command(u"ok");
    EXPECT_EQ(Stored(), (StoredNetworks{{u"Home", 1}, {u"Lounge", row.stored}})) << row.friends;
    // The window is destroyed before the next Open replaces the dialog object that belongs to it.
    dialog_->DestroyWindow();
  }
}

TEST_F(ZfwDlg_SettingsTest, ADeletedNetworkLeavesTheTableAndTheFirewall) {
  Open();
  ShowNetworks();
  hlengine::testing::Click(Row(1).find_first("button[name=\"delete\"]"));
  win32::testing::DispatchPending();
  EXPECT_FALSE(Row(1).is_valid());
  // Lounge keeps the id row2 although it is now the second row. Choosing "home" without friends
  // turns its profile from 3 into 2.
  Choose(2, u"home", false);
  Command(u"ok");
  EXPECT_TRUE(Journaled("Firewall::SetProfiles(2, Home=1, Lounge=2)")) << engine_.Journal();
  EXPECT_EQ(Stored(), (StoredNetworks{{u"Home", 1}, {u"Lounge", 2}}));
}

TEST_F(ZfwDlg_SettingsTest, ALongNameIsCutToTheField) {
  Open();
  ShowNetworks();
  const std::u16string longName(300, u'n');
  Rename(1, longName);
  Command(u"ok");
  // Of the 300 letters typed, the first 259 are stored; the rest is dropped without an error.
  EXPECT_EQ(Stored()[1].first, longName.substr(0, 259));
}

TEST_F(ZfwDlg_SettingsTest, ARemoteUserWhoDeclinesThePublicModeKeepsTheModeButTheProfileIsStored) {
  win32::OsFacts remote;
  remote.remoteSession = true;
  // The changed facts hold until the end of the test, so both opening the dialog and OK see a
  // remote session.
  const win32::ScopedOsFacts scoped(remote);
  int questions = 0;
  // Closes the question as soon as it is initialised; a modal box would otherwise wait for a user.
  // Only message boxes are counted.
  const mfc::testing::DialogInitHook answerNo(htmlui::kHtmlDialogTemplate, [&](CDialog& box) {
    questions += dynamic_cast<ZmHtm_MessageBox*>(&box) != nullptr ? 1 : 0;
    box.EndDialog(IDNO);
  });
  Open();
  ShowNetworks();
  Choose(0, u"airport", false);
  Command(u"ok");
  EXPECT_EQ(questions, 1);
  // Searching without a mode number rules out a call with any mode, not just the airport one.
  EXPECT_FALSE(Journaled("Firewall::SetMode(")) << engine_.Journal();
  // Declining holds back only the mode: the profile is written as 3 all the same.
  EXPECT_EQ(Stored()[0], (std::pair<std::u16string, int32_t>{u"Home", 3}));
  EXPECT_TRUE(dialog_->publicModeDeclined);
}

TEST_F(ZfwDlg_SettingsTest, OkWithoutTheNetworksSubPageStillSetsTheCurrentMode) {
  Open();
  Command(u"ok");
  EXPECT_TRUE(Journaled("Firewall::SetMode(1)")) << engine_.Journal();
  // The three networks are written back from what the dialog loaded, as no table was ever shown to
  // read them from.
  EXPECT_TRUE(Journaled("Firewall::SetProfiles(3, Home=1, Office=2, Lounge=3)")) << engine_.Journal();
}

TEST_F(ZfwDlg_SettingsTest, LeavingTheNetworksSubPageAndComingBackKeepsTheEdits) {
  Open();
  ShowNetworks();
  Rename(1, u"Studio");
  Choose(1, u"airport", false);
  ShowRules();
  // The rows are gone while the rules are shown, so the edits have to survive outside the page
  // elements and be put back when the table is built again.
  EXPECT_FALSE(Row(1).is_valid());
  ShowNetworks();
  EXPECT_EQ(NameShown(1), u"Studio");
  EXPECT_EQ(Choice(1), u"airport");
  Command(u"ok");
  EXPECT_EQ(Stored(), (StoredNetworks{{u"Home", 1}, {u"Studio", 3}, {u"Lounge", 3}}));
}

TEST_F(ZfwDlg_SettingsTest, OkCommitsThenAnnouncesAndCancelCommitsNothing) {
  Open();
  Command(u"ok");
  EXPECT_FALSE(IsOpen());
  // The final true says that CommitChanges was already in the journal when the change was
  // announced; the reverse order would give false.
  EXPECT_EQ(app_.broadcasts, (std::vector<BroadcastingApp::Broadcast>{{AppEvent::kFirewallChanged, 0, true}}));

  // The cancel half checks for things that must be absent, so the traces of the first OK are
  // removed first.
  app_.broadcasts.clear();
  engine_.ClearJournal();
  Open();
  ShowNetworks();
  Choose(1, u"airport", false);
  Command(u"cancel");
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(Journaled("Firewall::CommitChanges")) << engine_.Journal();
  EXPECT_FALSE(Journaled("Firewall::SetProfiles")) << engine_.Journal();
  EXPECT_TRUE(app_.broadcasts.empty());
}

TEST_F(ZfwDlg_SettingsTest, RunModallyOnItsPageOkEndsTheDialogAndCommits) {
  std::vector<std::u16string> pages;
  // DoModal doesn't return until the dialog ends, so OK is pressed from the initialisation hook.
  const mfc::testing::DialogInitHook pressOk(htmlui::kHtmlDialogTemplate, [&](CDialog& shown) {
    if (auto* settings = dynamic_cast<ZfwDlg_Settings*>(&shown)) {
      pages.push_back(settings->TemplateId());
      ZmHtm_Command ok(u"ok");
      settings->HandleHtmlCommand(ok);
    }
    // If OK has not ended the modal loop, cancel does. The test then fails on the result instead
    // of hanging.
    if (shown.ContinueModal()) {
      shown.EndDialog(IDCANCEL);
    }
  });
  ZfwDlg_Settings dialog(&host_);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(pages, std::vector<std::u16string>{kFirewallSettingsPage});
  EXPECT_TRUE(Journaled("Firewall::CommitChanges")) << engine_.Journal();
  EXPECT_EQ(app_.broadcasts.size(), 1u);
}

TEST_F(ZfwDlg_SettingsTest, ASettingThatCannotBeSavedKeepsTheDialogOpenAndCommitsNothing) {
  int boxes = 0;
  // Counts and closes the box that reports the failed save, which would otherwise block the test.
  const mfc::testing::DialogInitHook acknowledge(htmlui::kHtmlDialogTemplate, [&](CDialog& box) {
    ++boxes;
    box.EndDialog(IDOK);
  });
  factory_.saveStatus = 5;
  Open();
  Command(u"ok");
  EXPECT_EQ(boxes, 1) << "the failure is told";
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(Journaled("Firewall::CommitChanges")) << engine_.Journal();
  EXPECT_TRUE(app_.broadcasts.empty());

  // Reaches settings that already exist, because they refer to this field. The second OK thus
  // succeeds in the same dialog, and the one broadcast shows that the failed attempt announced
  // nothing.
  factory_.saveStatus = 0;
  Command(u"ok");
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(Journaled("Firewall::CommitChanges")) << engine_.Journal();
  EXPECT_EQ(app_.broadcasts.size(), 1u);
}

TEST_F(ZfwDlg_SettingsTest, WithoutTheFirewallOkIsTheFramesOwn) {
  // Has to happen before Open, which otherwise begins a change bracket on the firewall.
  app_.firewall = nullptr;
  Open();
  ShowNetworks();
  EXPECT_FALSE(Row(0).is_valid());
  Command(u"ok");
  EXPECT_FALSE(IsOpen());
  // The constructor's seeding has been cleared from the journal, so even a BeginChanges from the
  // dialog would show up here.
  EXPECT_EQ(engine_.Journal().find("Firewall::"), std::string::npos) << engine_.Journal();
  EXPECT_TRUE(app_.broadcasts.empty());
}

}  // namespace
