// The application rules page in a frame over the simulated firewall, as "show_fw_app_rules" opens it: its
// groups and applications, the application the page argument names selected with its rule details, and a
// picture of the page.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "PackedModules.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "com/Guid.h"
#include "firewall/ui/rules/ZmBehav_FW_ColumnResizer.h"
#include "firewall/ui/rules/ZmBehav_FW_ListApp.h"
#include "firewall/ui/rules/ZmBehav_FW_Slider.h"
#include "hlengine/SdkBehaviors.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/elements/GlobalBehavior.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "machine/WindowsPath.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using htmlayout::dom::element;

// The same id as thunderbird.exe in kRules, there without braces. The two have to change together,
// or the page finds no application to select.
constexpr char16_t kMail[] = u"{2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02}";

// The groups are deliberately not listed by name, as the page sorts them: the tree shows the
// system processes at 0, Games at 1, Internet browsers at 2 and Mail clients at 3. Games has no
// applications. In this raw string a doubled backslash is JSON's escape for a single one.
constexpr char kRules[] = R"({"groups": [
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01", "name": "Internet browsers",
   "applications": ["6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02", "name": "Mail clients",
   "applications": ["2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e04", "name": "Games"}],
 "applications": [
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "name": "firefox.exe",
   "path": "C:\\Program Files\\Mozilla Firefox\\firefox.exe", "rule": 2, "catchAll": 6, "remotePorts": "80,443"},
  {"guid": "2b7e9d40-5c6a-4b8c-9d0e-1f2a3b4c5d02", "name": "thunderbird.exe",
   "path": "C:\\Program Files\\Mozilla Thunderbird\\thunderbird.exe", "rule": 3, "catchAll": 2,
   "localPorts": "1024-65535", "remotePorts": "993,587"}]})";

// Looks nothing up: the file lookups' threads have no place in a picture.
class QuietList final : public ZmBehav_FW_ListApp {
 public:
  using ZmBehav_FW_ListApp::ZmBehav_FW_ListApp;

  // Records the element of every list the behaviour is attached to, which gives the tests a way
  // into a page whose window they do not otherwise hold.
  void attached(HELEMENT element) override {
    lists.push_back(element);
    ZmBehav_FW_ListApp::attached(element);
  }

  std::vector<HELEMENT> lists;

 protected:
  void StartFileInfo(const std::u16string&, HWND) override {}
};

// The engine's stock popup behaviour, which the toolbar's menu button uses, as the application lists it.
class StockPopup final : public htmlayout::popup, public htmlui::GlobalBehavior {
 public:
  // popup is the first base and is therefore constructed first, so its name is already set when it
  // is passed to GlobalBehavior. Swapping the bases would read the member too early.
  StockPopup() : htmlui::GlobalBehavior(this->name) {}
};

// Writes the rules file, loads the resource modules and registers the behaviours the page uses,
// then opens the settings frame on the rules page. Tests reach the elements through the list that
// Open returns and check the firewall through the engine's journal or its groups.
class AppRulesPageTest : public ::testing::Test {
 protected:
  AppRulesPageTest() {
    fs::path rules;
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\rules.json", rules), 0u);
    fs::create_directories(rules.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // firewall is first asked for anything below.
    std::ofstream(rules) << kRules;
    firewalltest::LoadPackedModules();
    app_.core = &engine_.Core();
    app_.firewall = &engine_.Firewall();
    auto list = std::make_unique<QuietList>(app_, host_);
    // The raw pointer has to be taken before the move, which hands the list over to app_ and
    // leaves the local pointer null.
    list_ = list.get();
    app_.LinkGlobalBehavior(std::move(list));
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_FW_Slider>());
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_FW_ColumnResizer>());
    app_.LinkGlobalBehavior(std::make_unique<StockPopup>());
    win32::ClearRecorders();
  }
  ~AppRulesPageTest() override {
    // The frame goes first, while the behaviours, the host and the resource modules it uses still
    // exist.
    frame_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
  }

  // Opens the rules page with the given application as its argument and returns the element of its
  // list. Checks here are EXPECTs because an ASSERT cannot return from a function with a result;
  // on failure the caller gets null and has to assert on it.
  HELEMENT Open(const std::u16string& application) {
    frame_ = std::make_unique<ZmDlg_Settings>(&host_, u"page_fw_app", nullptr, nullptr, nullptr);
    ParamMap arguments;
    arguments.Set(u"app_guid", application);
    EXPECT_TRUE(frame_->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", arguments));
    win32::testing::DispatchPending();
    EXPECT_FALSE(list_->lists.empty());
    // A test may open the page more than once, and the earlier entries then belong to frames
    // already closed, so the last one is taken.
    return list_->lists.empty() ? nullptr : list_->lists.back();
  }

  // engine_ needs the folder of prefix_ and host_ needs app_, so they are declared in that order.
  // frame_ comes last because it points to host_.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  apptest::ContextFrameHost host_{app_};
  QuietList* list_ = nullptr;
  std::unique_ptr<ZmDlg_Settings> frame_;
};

TEST_F(AppRulesPageTest, ThePageShowsTheGroupsAndTheNamedApplicationWithItsRule) {
  const HELEMENT list = Open(kMail);
  ASSERT_NE(list, nullptr);
  const element tree = GetElementByIdInSameWindowOf(list, u"tree_list");
  ASSERT_EQ(tree.children_count(), 4u) << "the system processes and three groups";
  EXPECT_EQ(tree.child(3).find_first(u".group_name").text(), u"Mail clients");
  // Selection is the checked state of the application's caption. That caption and the path in the
  // details are compared separately, since the tree and the rule details could disagree.
  const element mail = tree.find_first(u".app > caption:checked");
  ASSERT_TRUE(mail.is_valid()) << "the page's application is selected";
  EXPECT_EQ(GetElementByIdInSameWindowOf(list, u"path").text(),
            u"C:\\Program Files\\Mozilla Thunderbird\\thunderbird.exe");
  EXPECT_EQ(mail.find_nearest_parent(u".branch").find_first(u".app_name").text(), u"thunderbird.exe");
  // Opening the page must have begun a set of changes in the firewall, and the call must have
  // returned 0.
  EXPECT_NE(engine_.Journal().find("Firewall::BeginChanges() -> 0\n"), std::string::npos);

  // Both groups of the picture stand open, as a user who looked at them left them.
  for (UINT k = 1; k < tree.children_count(); ++k) {
    tree.child(k).child(0).set_state(STATE_CHECKED);
  }
  frame_->ShowWindow(SW_SHOW);
  win32::testing::DispatchPending();
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "app_rules";
  // Pictures of an earlier run are removed so that the folder shows only what this run produced.
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
}

// The toolbar's "New group" makes a group named as the language says, in rename mode, and stores it at once.
TEST_F(AppRulesPageTest, TheToolbarsNewGroupMakesAGroupInRenameModeAndStoresTheRules) {
  const HELEMENT list = Open(kMail);
  ASSERT_NE(list, nullptr);
  frame_->ShowWindow(SW_SHOW);
  win32::testing::DispatchPending();
  // Opening the page writes to the journal too, so it is emptied here and what is found below
  // comes from the click.
  engine_.ClearJournal();
  const element tree = GetElementByIdInSameWindowOf(list, u"tree_list");
  const UINT rowsBefore = tree.children_count();
  ASSERT_TRUE(hlengine::testing::Click(GetElementByIdInSameWindowOf(list, u"new_group")));
  win32::testing::DispatchPending();
  ASSERT_EQ(tree.children_count(), rowsBefore + 1);
  // The editable attribute is what marks a name in rename mode, so this finds the new row without
  // knowing where the sorting put it.
  const element renamed = tree.find_first(u".group_name[editable]");
  ASSERT_TRUE(renamed.is_valid()) << "the new group's name is being edited";
  EXPECT_EQ(renamed.text(), u"New group");
  const std::string journal = engine_.Journal();
  const size_t created = journal.find("Firewall::CreateAppGroup(");
  EXPECT_NE(created, std::string::npos) << journal;
  // The search starts at the creation, so a save that came before it does not count. If the
  // creation was not found, this search fails as well.
  EXPECT_NE(journal.find("Firewall::SaveRules(", created), std::string::npos) << journal;
}

// Renaming a group as a user does: the group's menu, "Rename the group", the name typed over the selected one, and
// Enter to keep it or Escape to leave the firewall's name as it was.
TEST_F(AppRulesPageTest, AGroupRenamedFromItsMenuTakesTheTypedNameOnEnterAndKeepsItsNameOnEscape) {
  struct Case {
    const char* label;
    UINT end;
    const char16_t* stored;
  };
  // Escape first: the firewall keeps what Enter stored for the next case.
  const Case cases[] = {{"escape", VK_ESCAPE, u"Games"}, {"enter", VK_RETURN, u"Work & play"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HELEMENT list = Open(kMail);
    ASSERT_NE(list, nullptr);
    frame_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
    const element tree = GetElementByIdInSameWindowOf(list, u"tree_list");
    ASSERT_EQ(tree.children_count(), 4u);
    // Games is at 1 only while it keeps its name. Once it is stored as u"Work & play" it sorts
    // behind Mail clients, and Internet browsers takes this place.
    const element games = tree.child(1);
    ASSERT_EQ(games.find_first(u".group_name").text(), u"Games") << "the groups stand in the order of their names";
    hlengine::testing::RightClick(games.child(0));
    // The menu opens in answer to the click's messages, so they are dispatched before its state is
    // read. The same holds after each later click or key.
    win32::testing::DispatchPending();
    const element menu = GetElementByIdInSameWindowOf(list, u"context_group");
    ASSERT_TRUE(menu.get_state(STATE_POPUP)) << "the right button opened the group's menu";
    const element rename = menu.find_first(u"li[name=rename_group]");
    ASSERT_TRUE(rename.is_valid());
    hlengine::testing::Click(rename);
    win32::testing::DispatchPending();
    const element name = games.find_first(u".group_name");
    ASSERT_NE(name.get_attribute("editable"), nullptr) << "the name is being edited";
    // With true this is the root window of the page, which receives the keyboard messages and
    // passes them to the name being edited.
    const HWND window = name.get_element_hwnd(true);
    // As the keyboard types them: the window's messages.
    for (const char16_t typed : std::u16string_view(u"Work & play")) {
      PostMessageW(window, WM_CHAR, typed, 0);
    }
    win32::testing::DispatchPending();
    // Had the old name not been selected when editing began, the typed characters would have been
    // added to it instead of replacing it.
    EXPECT_EQ(name.text(), u"Work & play") << "the typed text replaced the selected name";
    // Read after the typing and just before the final key, so that a change can only come from
    // that key. Enter or Escape reaching the row as well could open or close the group.
    const bool openBefore = games.child(0).get_state(STATE_CHECKED);
    PostMessageW(window, WM_KEYDOWN, c.end, 0);
    PostMessageW(window, WM_KEYUP, c.end, 0);
    win32::testing::DispatchPending();
    EXPECT_EQ(name.get_attribute("editable"), nullptr) << "the editing ended";
    EXPECT_EQ(games.child(0).get_state(STATE_CHECKED), openBefore) << "the key that ended the rename is the rename's";
    Zfw::CZfwAppGroup* group =
        engine_.Firewall().OpenAppGroup(*com::ParseGuid(std::u16string_view(u"5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e04")));
    // The name is read from the firewall, not from the page, because the page could show a text
    // that was never stored. An opened group has to be released, and its name is compared before
    // that.
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(std::u16string(group->Name()), c.stored);
    engine_.Firewall().ReleaseAppGroup(group);
    // Closing the frame lets the next case open a fresh page, whose list is then the last one
    // recorded.
    frame_.reset();
  }
}

// The toolbar's "Add an application" opens the menu of the groups an application can join.
TEST_F(AppRulesPageTest, TheToolbarsAddAnApplicationOpensTheGroupsMenu) {
  const HELEMENT list = Open(kMail);
  ASSERT_NE(list, nullptr);
  frame_->ShowWindow(SW_SHOW);
  win32::testing::DispatchPending();
  hlengine::testing::Click(GetElementByIdInSameWindowOf(list, u"new_app_button"));
  win32::testing::DispatchPending();
  const element menu = GetElementByIdInSameWindowOf(list, u"new_app_menu");
  EXPECT_TRUE(menu.get_state(STATE_POPUP));
  // The tree has four rows but the menu three entries: Games, Internet browsers and Mail clients.
  // The row of the system processes takes no applications and is left out.
  EXPECT_EQ(GetElementByIdInSameWindowOf(list, u"new_app_popup").children_count(), 3u) << "one entry per group";
}

}  // namespace
