// The application rules list over the simulated firewall: the tree its groups and applications make, the
// selection and group states kept as UI values, the selected file's details as the lookups answer, the
// filter on the applications' paths, and the commands that add, move, rename and delete groups and applications.

#include "firewall/ui/rules/ZmBehav_FW_ListApp.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "FirewallFieldPage.h"
#include "app/base/conditions/UiConditions.h"
#include "app/base/runtime/CheckedFormat.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "com/Guid.h"
#include "comctl/CommDlg.h"
#include "engine/GuidText.h"
#include "firewall/ui/rules/AppRuleDetails.h"
#include "firewall/ui/rules/ZmBehav_FW_Slider.h"
#include "hlengine/Value.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "machine/WindowsPath.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"

namespace {

using firewalltest::ConnectionsEngine;
using firewalltest::FirewallFieldPage;
using htmlayout::dom::element;

// The fixture writes kRules to the simulated engine's store, attaches a RecordingList to this page
// and drives it through commands, events and notifications as the page would. Attaching builds the
// tree from the templates below, opens a change session and restores the selection and the
// expanded groups from UiValueApp's stored values. Commands then change the firewall first and the
// page after it, so a test can compare the calls in the engine's journal with the rows shown. File
// lookups, dialogs and error messages end in RecordingList, which records them and answers with
// what the test set.
constexpr char kPage[] = R"(<html><body>
<div id="list"><input id="filter" type="text"/><button id="flat" name="flatten_view"/><div id="tree_list"/></div>
<div id="file_details"><span id="path"/><span id="signed"/><span id="desc">-</span><span id="company">-</span></div>
<menu id="move_submenu"/><menu id="new_app_popup"/><span id="catchall_default"/>
<menu id="context_group"><li name="rename_group">r</li></menu><menu id="context_app"><li name="delete_app">d</li></menu>
<menu id="auto_decide_popup"><li id="answer3" value="3">x</li><li id="unvalued">x</li></menu>
<div id="templates" hidden>
  <div id="system_proc_source" class="branch"><caption>System</caption><div class="expandable"/></div>
  <div id="template_group" class="branch" hidden><caption><span class="group_name" IDS="305">x</span>
    <span class="count"/></caption><div class="expandable"/></div>
  <div id="template_app" class="branch" hidden><caption><span class="app_name" IDS="1">x</span></caption>
    <div class="leds_small" style="behavior: ZmBehav_FW_Slider"><div/><div/><div/><div/><div/><div/></div>
    <span class="level_text"/><span class="rule_name">rule</span><span class="catchall"/><div class="rule_details"/>
    <button class="flat_btn" name="packet_rules"/></div>
  <div id="level_1" line="1">Level 1<button class="flat_btn" name="specify_ports"/></div>
  <div id="level_2" line="2">Level 2<button class="flat_btn" name="specify_ports"/></div>
  <div id="level_3" line="3">Level 3<button class="flat_btn" name="specify_ports"/></div>
  <div id="level_4" line="4">Level 4<button class="flat_btn" name="specify_ports"/></div>
  <div id="level_5" line="5">Level 5<button class="flat_btn" name="specify_ports"/></div>
  <div id="level_1a" line="1a">Web<widget type="select-dropdown" outbound><caption ids="9">All</caption>
    <popup><option value="all">All</option></popup></widget></div>
  <div id="level_3a" line="3a">Server<widget type="select-dropdown" outbound><caption ids="9">All</caption>
    <popup><option value="all">All</option></popup></widget></div>
  <div id="ports_selection" line="ports">Ports<widget type="select-dropdown" inbound><caption ids="9">All</caption>
    <popup><option value="all">All</option></popup></widget><widget type="select-dropdown" outbound>
    <caption ids="9">All</caption><popup><option value="all">All</option></popup></widget></div>
  <div id="other_connections1" class="other" line="other1">Other<span class="has_dropdown"/></div>
  <div id="other_connections2" class="other" line="other2">Unmatched<span class="has_dropdown"/></div>
</div></body></html>)";

constexpr char16_t kAlpha[] = u"{5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01}";
constexpr char16_t kBeta[] = u"{5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02}";
constexpr char16_t kEmpty[] = u"{5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e03}";
constexpr char16_t kUnnamed[] = u"{5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e04}";
constexpr char16_t kTool[] = u"{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01}";
constexpr char16_t kLowerTool[] = u"{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a02}";
constexpr char16_t kMail[] = u"{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03}";

// The groups come in an order other than their names'; "beta" holds two names equal but for case.
constexpr char kRules[] = R"({"groups": [
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02", "name": "beta",
   "applications": ["6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a02"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e03", "name": "empty"},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e01", "name": "Alpha",
   "applications": ["6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03"]},
  {"guid": "5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e04", "name": ""}],
 "applications": [
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a01", "name": "D:\\Tools\\App.exe", "path": "D:\\Tools\\App.exe",
   "rule": 2},
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a02", "name": "app.exe", "path": "C:\\Other\\app.exe", "rule": 7},
  {"guid": "6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03", "name": "mail.exe", "path": "C:\\Mail\\mail.exe", "rule": 3,
   "catchAll": 2, "localPorts": "1024", "remotePorts": "993"}]})";

// The constants are 38 characters long: skipping the first and taking 36 drops both braces. The
// result is dereferenced unchecked, so the text must be a well-formed GUID.
GUID GuidOf(const char16_t* text) {
  const std::u16string_view braced(text);
  return *com::ParseGuid(braced.substr(1, 36));
}

// Keeps UI values as raw bytes in memory, so a test can put a selection or a group state there
// before an attach and read back what the list stored.
class UiValueApp final : public apptest::ContextApp {
 public:
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override {
    const auto* bytes = static_cast<const BYTE*>(data);
    // The bytes are copied, since callers pass the address of a local variable.
    values[name] = std::vector<BYTE>(bytes, bytes + size);
    return 0;
  }
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override {
    const auto found = values.find(name);
    // A value of another size counts as missing and leaves the buffer untouched: a 16-byte GUID
    // cannot be read as a 4-byte state.
    if (found == values.end() || found->second.size() != size) {
      return 2;
    }
    std::memcpy(buffer, found->second.data(), size);
    return 0;
  }
  // The second argument picks the overload: a GUID is stored as a selected application, a DWORD as
  // the state of a group.
  void Store(const char16_t* name, const GUID& guid) { SaveUiValue(name, &guid, sizeof guid); }
  void Store(const std::u16string& name, DWORD state) { SaveUiValue(name.c_str(), &state, sizeof state); }
  // Tells a state that was never stored (nullopt) from a stored 0, which is a collapsed group. A
  // new group's test depends on the difference.
  std::optional<DWORD> State(const std::u16string& name) {
    DWORD state = 0;
    return LoadUiValue(name.c_str(), &state, sizeof state) == 0 ? std::optional<DWORD>(state) : std::nullopt;
  }

  std::map<std::u16string, std::vector<BYTE>> values;
};

// Keeps the lookups it would start and answers them as the test says.
class RecordingList final : public ZmBehav_FW_ListApp {
 public:
  using ZmBehav_FW_ListApp::ZmBehav_FW_ListApp;

  // The page's app_guid argument. Unset means that the page names no application, which differs
  // from an empty text.
  std::optional<std::u16string> argument;
  std::vector<std::u16string> lookups;
  // Unset stands for a file without version texts, which empties the fields on the page.
  std::optional<VersionTexts> version;
  DWORD signatureStatus = 0;
  // Cancelling is the default, so a test has to ask for IDOK before packet rules change anything.
  INT_PTR packetRulesAnswer = IDCANCEL;
  std::vector<ParamMap> packetRules;
  std::vector<std::u16string> errors;
  std::map<std::u16string, std::u16string> descriptions;
  std::vector<std::u16string> notices;

 protected:
  std::optional<std::u16string> PageArgument(HELEMENT, std::u16string_view name) const override {
    // Arguments of any other name are reported as absent.
    return name == u"app_guid" ? argument : std::nullopt;
  }
  void StartFileInfo(const std::u16string& path, HWND) override { lookups.push_back(path); }
  std::optional<VersionTexts> VersionAnswer() override { return version; }
  INT_PTR RunPacketRules(const std::u16string&, const ParamMap& arguments) override {
    packetRules.push_back(arguments);
    return packetRulesAnswer;
  }
  void ShowStoreError(const std::u16string& text) override { errors.push_back(text); }
  // A path the test did not describe gets an empty text from the map, which stands for a file
  // without a description.
  std::u16string FileDescription(const std::u16string& path) override { return descriptions[path]; }
  void ShowNotice(const std::u16string& text) override { notices.push_back(text); }
  void SignatureAnswer(FileSignatureDetails& details) override {
    details.status = signatureStatus;
    // The counts are the lengths of the two texts, 9 and 19. copy writes no terminating zero, so
    // the arrays in details must come in zeroed.
    std::u16string(u"Mail Corp").copy(details.signer, 9);
    std::u16string(u"Signed by Mail Corp").copy(details.description, 19);
  }
};

class ZmBehav_FW_ListAppTest : public ::testing::Test {
 protected:
  ZmBehav_FW_ListAppTest() {
    std::filesystem::path store;
    // engine_ exists by now, but no call has been made to its firewall, so the rules are in place
    // before the list reads them. EXPECT is used because a fatal assertion cannot return from a
    // constructor.
    EXPECT_EQ(machine::MapWindowsPath(u"C:\\ProgramData\\ZEMRO Software\\Zemro\\enginesim\\rules.json", store), 0u);
    std::filesystem::create_directories(store.parent_path());
    std::ofstream(store) << kRules;
    app_.firewall = &engine_.Firewall();
  }
  ~ZmBehav_FW_ListAppTest() override {
    // Tests that attach once per case have detached already. For the others the list leaves the
    // page here, while both still exist.
    if (attached_) {
      Detach();
    }
  }

  void Attach() {
    page_.Find(u"list").attach_event_handler(&htmlayout::event_handler::element_proc, &list_, list_.subscribed_to);
    attached_ = true;
  }
  void Detach() {
    page_.Find(u"list").detach_event_handler(&htmlayout::event_handler::element_proc, &list_);
    attached_ = false;
  }
  std::vector<std::u16string> ChildIds(const element& container) const {
    std::vector<std::u16string> ids;
    for (UINT k = 0; k < container.children_count(); ++k) {
      const char16_t* id = container.child(k).get_attribute("id");
      // A null id cannot become a string, so a row without one is named in the result.
      ids.push_back(id != nullptr ? id : u"(none)");
    }
    return ids;
  }
  std::vector<std::u16string> ChildTexts(const element& container) const {
    std::vector<std::u16string> texts;
    for (UINT k = 0; k < container.children_count(); ++k) {
      texts.push_back(container.child(k).text());
    }
    return texts;
  }
  element Row(const char16_t* id) const {
    // The id is quoted because GUIDs hold braces. A row that is not in the tree gives an invalid
    // element, which the deletion tests check with is_valid.
    return page_.Find(u"tree_list").find_first((u"[id='" + std::u16string(id) + u"']").c_str());
  }
  // Relies on the templates, where the caption is the first child of a row. Its checked state
  // means selected on an application and expanded on a group.
  element Caption(const char16_t* id) const { return Row(id).child(0); }
  std::u16string Text(const element& row, const char16_t* selector) const {
    const element found = row.find_first(selector);
    return found.is_valid() ? found.text() : u"(none)";
  }
  std::vector<std::u16string> AppNames(const char16_t* group) const {
    std::vector<std::u16string> names;
    for (const element& name : Row(group).find_all(u".app_name")) {
      names.push_back(name.text());
    }
    return names;
  }
  size_t SelectedCount() const {
    // Expanded groups have checked captions too, but they lie directly under tree_list. Requiring
    // .expandable as the parent leaves the application rows.
    return page_.Find(u"tree_list").find_all(u".expandable > .branch > caption:checked").size();
  }
  std::u16string Text(const char16_t* id) const { return page_.Find(id).text(); }

  // Declared before page_, which keeps its address for the elements with this behavior, and so
  // destroyed after it. list_ comes last because it takes app_ and frames_.
  ZmBehav_FW_Slider slider_;
  FirewallFieldPage page_{kPage, {{"ZmBehav_FW_Slider", &slider_}}};
  ConnectionsEngine engine_{page_.ProgramFolder()};
  UiValueApp app_;
  apptest::ContextFrameHost frames_{app_};
  RecordingList list_{app_, frames_};
  bool attached_ = false;
};

using Ids = std::vector<std::u16string>;

TEST_F(ZmBehav_FW_ListAppTest, TheTreeSortsGroupsAfterTheSystemProcessesAndApplicationsByName) {
  Attach();
  // kRules lists beta, empty, Alpha and the unnamed group. Sorted without regard to case, the
  // empty name comes first, and the system processes stay ahead of all groups.
  EXPECT_EQ(ChildIds(page_.Find(u"tree_list")), (Ids{u"system_proc", kUnnamed, kAlpha, kBeta, kEmpty}));
  // The rule named D:\Tools\App.exe is shown as App.exe, which equals app.exe but for case.
  // kLowerTool comes later in the rules and is placed first.
  EXPECT_EQ(AppNames(kBeta), (Ids{u"app.exe", u"App.exe"})) << "the newer of equal names first, a path's last part";
  EXPECT_EQ(Text(Row(kBeta), u".count"), u"(2)");
  EXPECT_EQ(Text(Row(kEmpty), u".count"), u"") << "no count for a group without applications";
  EXPECT_EQ(Row(kAlpha).find_first(u".group_name").get_attribute("IDS"), nullptr) << "the localizer keeps off";
  const element menu = page_.Find(u"move_submenu");
  // The unnamed group is fourth in kRules with three groups before it, hence the 3 in its menu
  // text, although it is first in the sorted menu.
  EXPECT_EQ(ChildTexts(menu), (Ids{htmlui::LanguageString(305) + u"3", u"Alpha", u"beta", u"empty"}))
      << "in the list's order; a group without a name numbered by the groups before it";
  EXPECT_EQ(std::u16string(menu.child(1).get_attribute("guid")), kAlpha);
  EXPECT_EQ(std::u16string(menu.child(1).get_attribute("name")), u"move_app");
  EXPECT_EQ(std::u16string(page_.Find(u"new_app_popup").child(2).get_attribute("name")), u"new_app");
  EXPECT_EQ(Text(Row(kUnnamed), u".group_name"), u"x") << "the page's own name stays";
  const std::string journal = engine_.Journal();
  EXPECT_NE(journal.find("Firewall::BeginChanges() -> 0"), std::string::npos) << journal;
  // The member GUIDs of beta are asked for with room for exactly its two applications.
  EXPECT_NE(journal.find("Firewall::GetGroupAppGuids({5d0c3e21-7a4b-4c6d-9e8f-1a2b3c4d5e02} 2) -> 0"),
            std::string::npos)
      << journal;
}

TEST_F(ZmBehav_FW_ListAppTest, TheLevelControlShowsTheSimpleRuleAndPacketRulesAsZero) {
  Attach();
  // Rule 2 is shown as level 2. Rule 7 stands for packet rules, which the level control cannot
  // express, so it shows 0 and the text says what applies.
  EXPECT_EQ(std::u16string(Row(kTool).find_first(u".leds_small").get_attribute("level")), u"2");
  EXPECT_EQ(std::u16string(Row(kLowerTool).find_first(u".leds_small").get_attribute("level")), u"0");
  EXPECT_EQ(Text(Row(kLowerTool), u".level_text"), htmlui::LanguageString(525));
}

TEST_F(ZmBehav_FW_ListAppTest, AFailingGroupOrApplicationIsLeftOutAndTheRestBuilt) {
  // An injected failure hits one call. beta is the first group opened, so its applications are
  // never reached, and the first application opened is then Alpha's mail.exe.
  engine_.InjectFailure("Firewall::OpenAppGroup", 5);
  engine_.InjectFailure("Firewall::OpenApplication", 5);
  Attach();
  EXPECT_EQ(ChildIds(page_.Find(u"tree_list")), (Ids{u"system_proc", kUnnamed, kAlpha, kEmpty}))
      << "beta, opened first";
  EXPECT_EQ(AppNames(kAlpha), Ids{}) << "mail.exe, the first application opened";
}

TEST_F(ZmBehav_FW_ListAppTest, TheStoredSelectionIsSelectedUnlessThePageNamesAnother) {
  struct Case {
    const char* label;
    std::optional<std::u16string> argument;
    const char16_t* selected;
  };
  // A GUID is accepted with or without braces, while an empty text and a broken GUID fall back to
  // the stored selection. The last case expects kMail after two cases selected others, so a
  // selection by argument must not overwrite the stored value.
  const Case cases[] = {{"stored", std::nullopt, kMail},
                        {"empty argument", u"", kMail},
                        {"argument", kTool, kTool},
                        {"argument without braces", u"6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a02", kLowerTool},
                        {"argument that is no GUID", u"{6f1c2a10}", kMail}};
  app_.Store(u"AppListCurrApp", GuidOf(kMail));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    list_.argument = c.argument;
    list_.lookups.clear();
    Attach();
    EXPECT_TRUE(Caption(c.selected).get_state(STATE_CHECKED));
    EXPECT_EQ(SelectedCount(), 1u);
    // One lookup per attach, for the path that the page shows. Until an answer comes the signature
    // is neither yes nor no, and the details say so by text 396 and the state "unknown".
    ASSERT_EQ(list_.lookups.size(), 1u);
    EXPECT_EQ(Text(u"path"), list_.lookups[0]);
    EXPECT_EQ(Text(u"signed"), htmlui::LanguageString(396));
    EXPECT_EQ(page_.Attribute(u"file_details", "signed"), u"unknown");
    Detach();
  }
}

TEST_F(ZmBehav_FW_ListAppTest, TheAppCommandSelectsOneApplicationAndStoresIt) {
  app_.Store(u"AppListCurrApp", GuidOf(kMail));
  Attach();
  // The target is the caption of the new row. The former selection must be cleared, which
  // SelectedCount confirms across all groups.
  EXPECT_TRUE(list_.OnCommand(u"app", page_.Find(u"list"), Caption(kTool)));
  EXPECT_TRUE(Caption(kTool).get_state(STATE_CHECKED));
  EXPECT_FALSE(Caption(kMail).get_state(STATE_CHECKED));
  EXPECT_EQ(SelectedCount(), 1u);
  const GUID tool = GuidOf(kTool);
  // The selection is stored as the 16 raw bytes of the GUID, not as text.
  EXPECT_EQ(app_.values[u"AppListCurrApp"], std::vector<BYTE>(reinterpret_cast<const BYTE*>(&tool),
                                                              reinterpret_cast<const BYTE*>(&tool) + sizeof tool));
  EXPECT_EQ(Text(u"path"), u"D:\\Tools\\App.exe");
  EXPECT_EQ(list_.lookups.back(), u"D:\\Tools\\App.exe");
}

TEST_F(ZmBehav_FW_ListAppTest, ABubblingMouseUpInsideAnApplicationRowSelectsIt) {
  Attach();
  const element name = Row(kTool).find_first(u".app_name");
  MOUSE_PARAMS press;
  // The same event passes twice, first sinking from the page to the target and then bubbling back.
  // Acting on both would select twice.
  press.cmd = MOUSE_UP | SINKING;
  EXPECT_EQ(list_.handle_mouse(name, press), FALSE);
  EXPECT_EQ(SelectedCount(), 0u) << "not while sinking";
  press.cmd = MOUSE_UP;
  EXPECT_EQ(list_.handle_mouse(Row(kBeta).child(0), press), FALSE);
  EXPECT_EQ(SelectedCount(), 0u) << "a group row is no application";
  // Every call returns FALSE, the selecting one included, so that the page's own handling of the
  // click still takes place.
  EXPECT_EQ(list_.handle_mouse(name, press), FALSE) << "the click goes on to the page";
  EXPECT_TRUE(Caption(kTool).get_state(STATE_CHECKED));
}

TEST_F(ZmBehav_FW_ListAppTest, GroupExpansionIsRestoredAndStoredByTheGroupCommand) {
  // The value's name is "AppListGroup" followed by the id of the row: braces belong to it for a
  // group, and the system processes use system_proc.
  app_.Store(u"AppListGroup" + std::u16string(kBeta), STATE_CHECKED);
  app_.Store(u"AppListGroupsystem_proc", STATE_CHECKED);
  Attach();
  EXPECT_TRUE(Caption(kBeta).get_state(STATE_CHECKED));
  EXPECT_TRUE(Caption(u"system_proc").get_state(STATE_CHECKED));
  EXPECT_FALSE(Caption(kAlpha).get_state(STATE_CHECKED));
  // The command toggles the caption and stores the new state at once: the first call expands
  // Alpha, the second collapses it and stores 0 rather than removing the value.
  EXPECT_TRUE(list_.OnCommand(u"group", page_.Find(u"list"), Caption(kAlpha)));
  EXPECT_EQ(app_.State(u"AppListGroup" + std::u16string(kAlpha)), STATE_CHECKED);
  EXPECT_TRUE(list_.OnCommand(u"group", page_.Find(u"list"), Caption(kAlpha)));
  EXPECT_EQ(app_.State(u"AppListGroup" + std::u16string(kAlpha)), 0u);
}

TEST_F(ZmBehav_FW_ListAppTest, TheSignatureAnswerWinsOverALaterVersionAnswer) {
  struct Case {
    const char* label;
    DWORD status;
    const char16_t* signedText;
    const char16_t* state;
    const char16_t* company;
  };
  // 0x800B0100 is TRUST_E_NOSIGNATURE. The signed case shows the description and takes the company
  // from the signer; the unsigned one shows text 395 and leaves the company as it was. A null
  // signedText asks for that language text.
  const Case cases[] = {{"signed", 0, u"Signed by Mail Corp", u"yes", u"Mail Corp"},
                        {"not signed", 0x800B0100, nullptr, u"no", u"-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Attach();
    // The cases share the page, so the signer written by the first one has to be removed again.
    page_.Find(u"company").set_text(u"-");
    list_.signatureStatus = c.status;
    list_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFileSignatureReady);
    EXPECT_EQ(Text(u"signed"), c.signedText != nullptr ? c.signedText : htmlui::LanguageString(395));
    EXPECT_EQ(page_.Attribute(u"file_details", "signed"), c.state);
    // The attribute records that the signature has answered. It is what a later version answer can
    // be held back by, whatever the signature said.
    EXPECT_EQ(page_.Attribute(u"list", "got_sig_info"), u"");
    list_.version = {{u"Mail client", u"Someone else"}};
    // The version answer names "Someone else" on purpose: neither this company nor the description
    // may reach the page any more.
    list_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFileVersionReady);
    EXPECT_EQ(Text(u"desc"), u"-");
    EXPECT_EQ(Text(u"company"), c.company);
    Detach();
  }
}

TEST_F(ZmBehav_FW_ListAppTest, AVersionAnswerBeforeTheSignatureFillsOrEmptiesTheTexts) {
  // A stored selection makes the attach select a file, but no signature answer is sent, so version
  // answers may write.
  app_.Store(u"AppListCurrApp", GuidOf(kMail));
  Attach();
  list_.version = {{u"Mail client", u"Mail Corp"}};
  list_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFileVersionReady);
  EXPECT_EQ(Text(u"desc"), u"Mail client");
  EXPECT_EQ(Text(u"company"), u"Mail Corp");
  // A file without version texts has to clear both fields, or those of the answer before it would
  // stay on the page.
  list_.version.reset();
  list_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFileVersionReady);
  EXPECT_EQ(Text(u"desc"), u"");
  EXPECT_EQ(Text(u"company"), u"");
}

TEST_F(ZmBehav_FW_ListAppTest, TheFilterHidesApplicationsWhosePathLacksTheText) {
  Attach();
  element filter = page_.Find(u"filter");
  filter.set_value(json::value(std::u16string_view(u"tools")));
  BEHAVIOR_EVENT_PARAMS edit;
  // The list hears of the edit while the event sinks to the field, so heTarget has to tell which
  // element changed.
  edit.cmd = EDIT_VALUE_CHANGED | SINKING;
  edit.heTarget = filter;
  list_.handle_event(page_.Find(u"list"), edit);
  EXPECT_EQ(page_.Attribute(u"list", "filter_active"), u"");
  // The rows' "filter" attribute marks those that are hidden. "tools" is found in D:\Tools\App.exe
  // without regard to case.
  EXPECT_EQ(Row(kTool).get_attribute("filter"), nullptr) << "D:\\Tools\\App.exe holds TOOLS";
  EXPECT_NE(Row(kLowerTool).get_attribute("filter"), nullptr);
  EXPECT_NE(Row(kMail).get_attribute("filter"), nullptr);
  EXPECT_EQ(Row(kBeta).get_attribute("filter"), nullptr) << "groups are not filtered";

  // Emptying the text takes filter_active from the list but not the marks from the rows, so a mark
  // on a row hides nothing by itself.
  filter.set_value(json::value(std::u16string_view(u"")));
  list_.handle_event(page_.Find(u"list"), edit);
  EXPECT_EQ(page_.Attribute(u"list", "filter_active"), u"(none)");
  EXPECT_NE(Row(kMail).get_attribute("filter"), nullptr) << "an empty text leaves the rows as they are";

  // The button's checked state is set by hand, since the command is called without a real click.
  // The flat view turns filter_active on with an empty text and removes the marks.
  page_.Find(u"flat").set_state(STATE_CHECKED);
  EXPECT_TRUE(list_.OnCommand(u"flatten_view", page_.Find(u"list"), page_.Find(u"flat")));
  EXPECT_EQ(page_.Attribute(u"list", "filter_active"), u"");
  EXPECT_EQ(page_.Find(u"tree_list").find_all(u"[filter]").size(), 0u) << "the flat view hides nothing";
}

// ---- Rule details.

std::vector<std::u16string> Lines(const element& details) {
  std::vector<std::u16string> lines;
  for (UINT k = 0; k < details.children_count(); ++k) {
    const char16_t* line = details.child(k).get_attribute("line");
    // A child without a line attribute shows up as "(text)", so an unexpected element fails the
    // comparison of the lines.
    lines.push_back(line != nullptr ? line : u"(text)");
  }
  return lines;
}

std::u16string CaptionOf(const element& details, const char16_t* side) {
  // side is an attribute selector, "[inbound]" for the local ports or "[outbound]" for the remote
  // ones. It is appended to the widget's selector and must bring its brackets.
  const element dropdown = details.find_first((u"widget[type=\"select-dropdown\"]" + std::u16string(side)).c_str());
  // The caption is the first child of the dropdown in the templates. It shows the chosen ports, or
  // "All".
  return dropdown.is_valid() ? dropdown.child(0).text() : u"(none)";
}

std::u16string TextOf(const element& container, const char16_t* selector) {
  const element found = container.find_first(selector);
  return found.is_valid() ? found.text() : u"(none)";
}

TEST_F(ZmBehav_FW_ListAppTest, TheRuleDetailsTellTheLevelThePortsAndTheAnswerForOtherConnections) {
  struct Case {
    const char* label;
    app_rules::RuleState rule;
    Ids lines;
    const char16_t* local;
    const char16_t* remote;
    std::u16string answer;
    std::u16string summary;
  };
  const auto text = [](UINT id) { return htmlui::LanguageString(id); };
  // Named because the cases keep pointers into it, so it has to live as long as they do.
  const std::u16string none = u"(none)";
  const Case cases[] = {
      {"web with remote ports", {2, 1, u"", u"80,443"}, {u"1a", u"other1"}, none.c_str(), u"80,443", text(526), u""},
      {"web without ports", {2, 1, u"", u""}, {u"1", u"other1"}, none.c_str(), none.c_str(), text(526), u""},
      {"server with remote ports", {4, 3, u"", u"22"}, {u"3a", u"other1"}, none.c_str(), u"22", text(450), text(550)},
      {"allow all", {6, 6, u"", u""}, {u"5"}, none.c_str(), none.c_str(), none, u""},
      {"allow all with local ports",
       {6, 2, u"1024", u""},
       {u"5", u"ports", u"other1"},
       u"1024",
       u"All",
       text(449),
       text(551)},
      {"custom", {1, 3, u"", u""}, {u"other2"}, none.c_str(), none.c_str(), text(450), text(553)},
      {"client with both ports following the mode",
       {3, 6, u"1024", u"993"},
       {u"2", u"ports", u"other1"},
       u"1024",
       u"993",
       FormatCheckedW(text(803), text(397)),
       u""},
  };
  Attach();
  // Looked up once: filling replaces the contents of the details, while the row and the details
  // element stay.
  const element row = Row(kTool);
  const element details = row.find_first(u".rule_details");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same row is filled again for every case, so lines left over from the case before would
    // show up in the comparison.
    app_rules::FillRuleDetails(page_.Find(u"list"), row, c.rule, &engine_.Firewall());
    EXPECT_EQ(Lines(details), c.lines);
    EXPECT_EQ(CaptionOf(details, u"[inbound]"), c.local);
    EXPECT_EQ(CaptionOf(details, u"[outbound]"), c.remote);
    EXPECT_EQ(TextOf(details, u".has_dropdown"), c.answer);
    EXPECT_EQ(TextOf(row, u".catchall"), c.summary) << "a level without the line has no summary either";
  }
  EXPECT_EQ(TextOf(row, u".rule_name"), u"") << "the custom level names no rule";

  app_rules::FillRuleDetails(page_.Find(u"list"), row, {2, 1, u"", u"80,443"}, &engine_.Firewall());
  Ids options;
  for (const element& option : details.find_all(u"option")) {
    options.push_back(option.get_attribute("value"));
  }
  // "80,443" is offered as one option, not split at the comma, beside the "all" of the template.
  EXPECT_EQ(options, (Ids{u"all", u"80,443"})) << "the remote ports offered as an option";
  EXPECT_EQ(details.find_first(u"[name=\"specify_ports\"]").is_valid(), false) << "the ports line replaces it";

  // Packet rules have no lines to edit: the details hold text 801 alone, and the summary of the
  // case before is emptied.
  app_rules::FillRuleDetails(page_.Find(u"list"), row, {7, 6, u"", u""}, &engine_.Firewall());
  EXPECT_EQ(details.text(), text(801));
  EXPECT_EQ(details.children_count(), 0u);
  EXPECT_EQ(TextOf(row, u".catchall"), u"");
}

TEST_F(ZmBehav_FW_ListAppTest, TheModeAnswerNamesTheFirewallsMode) {
  const struct {
    DWORD mode;
    // Modes 1 to 3 have a name that is put into text 803. Mode 4 has none here, marked by 0, and
    // gives an empty answer, as does a missing firewall.
    UINT name;
  } rows[] = {{1, 397}, {2, 398}, {3, 399}, {4, 0}};
  for (const auto& row : rows) {
    ASSERT_EQ(engine_.Firewall().SetMode(row.mode), 0u);
    EXPECT_EQ(app_rules::CatchAllText(6, &engine_.Firewall()),
              row.name != 0 ? FormatCheckedW(htmlui::LanguageString(803), htmlui::LanguageString(row.name)) : u"")
        << row.mode;
  }
  EXPECT_EQ(app_rules::CatchAllText(6, nullptr), u"");
}

// ---- Rule changes, each stored at once.

class RuleChangeTest : public ZmBehav_FW_ListAppTest {
 protected:
  // Hands the list an event as if it came from target. The caller adds the phase flag to the code,
  // since the handler tells sinking and handled events apart.
  void Event(UINT code, const element& target) {
    BEHAVIOR_EVENT_PARAMS event;
    event.cmd = code;
    event.heTarget = target;
    list_.handle_event(page_.Find(u"list"), event);
  }
  // The journal's stored rules of the mail application since the last look.
  std::vector<std::string> Stored() {
    std::vector<std::string> stored;
    const std::string journal = engine_.Journal();
    const std::string call = "Firewall::StoreApplication({6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03} ";
    // The search starts where the last look ended. For a stored rule the part between the GUID and
    // the closing parenthesis is kept, such as "rule=5 catchAll=1 local=1024 remote=993".
    for (size_t at = journal.find(call, seen_); at != std::string::npos; at = journal.find(call, at + 1)) {
      stored.push_back(journal.substr(at + call.size(), journal.find(')', at) - at - call.size()));
    }
    // A position in a journal that only grows. Clearing the journal in one of these tests would
    // leave it behind the end, and later stores would be missed.
    seen_ = journal.size();
    return stored;
  }
  element Mail() const { return Row(kMail); }
  element Dropdown(const char16_t* side) const {
    return Mail().find_first((u"widget[type=\"select-dropdown\"]" + std::u16string(side)).c_str());
  }
  size_t OptionsValued(const element& dropdown, const std::u16string& value) const {
    size_t count = 0;
    for (const element& option : dropdown.find_all(u"option")) {
      // Compares the value as text, so quotes in a port specification do no harm as they would in
      // a selector. Every option needs a value, as null cannot be compared.
      count += option.get_attribute("value") == value ? 1 : 0;
    }
    return count;
  }

  size_t seen_ = 0;
};

using Stores = std::vector<std::string>;

TEST_F(RuleChangeTest, ANewLevelStoresTheAutomaticAnswerForAnAllowingOne) {
  Attach();
  // Called for its effect: whatever the journal holds so far is passed over, and the next call
  // returns this test's stores.
  Stored();
  element level = Mail().find_first(u".leds_small");
  // Mail starts at level 3 with answer 2. Level 5 makes the answer 1, while both port
  // specifications are taken over unchanged.
  level.set_attribute("level", u"5");
  Event(kValueChangedEvent | SINKING, level);
  EXPECT_EQ(Stored(), Stores{"rule=5 catchAll=1 local=1024 remote=993"});
  EXPECT_EQ(Lines(Mail().find_first(u".rule_details")), (Ids{u"4", u"ports", u"other1"}));
}

TEST_F(RuleChangeTest, TheAllOptionStoresAnEmptySpecificationAndKeepsTheOtherSide) {
  Attach();
  Stored();
  element inbound = Dropdown(u"[inbound]");
  inbound.find_first(u"option[value=\"all\"]").set_state(STATE_CHECKED);
  // The event names the option, not the dropdown, so the list has to find the side from the
  // option's place on the page.
  Event(SELECT_SELECTION_CHANGED | HANDLED, inbound.find_first(u"option[value=\"all\"]"));
  // "All" is stored as an empty specification, not as the word. The remote 993 stays.
  EXPECT_EQ(Stored(), Stores{"rule=3 catchAll=2 local= remote=993"});
  EXPECT_EQ(inbound.child(0).text(), u"All");
}

TEST_F(RuleChangeTest, ATypedSpecificationIsStoredOnEnterAndOnFocusLossAndOfferedOnce) {
  Attach();
  Stored();
  element outbound = Dropdown(u"[outbound]");
  element caption = outbound.child(0);
  // The quotes are part of the text: the option made from it has to keep them in its value.
  const std::u16string typed = u"80,\"8080\"";
  // Round 0 ends the edit with Enter and round 1 with the loss of focus. Both type the same text,
  // so the second must find the option that the first one added.
  for (int round = 0; round < 2; ++round) {
    FOCUS_PARAMS focus;
    focus.cmd = FOCUS_GOT | SINKING;
    focus.target = caption;
    list_.handle_focus(page_.Find(u"list"), focus);
    // The attribute marks a caption being edited, and either way of ending the edit has to remove
    // it.
    EXPECT_EQ(std::u16string(outbound.get_attribute("focus")), u"1");
    caption.set_text(typed.c_str());
    if (round == 0) {
      EXPECT_EQ(list_.on_key(page_.Find(u"list"), caption, KEY_DOWN, VK_RETURN, 0), TRUE);
    } else {
      focus.cmd = FOCUS_LOST | SINKING;
      list_.handle_focus(page_.Find(u"list"), focus);
    }
    EXPECT_EQ(outbound.get_attribute("focus"), nullptr);
    EXPECT_EQ(OptionsValued(outbound, typed), 1u) << "round " << round;
  }
  // Leaving the field stores again even when the text has not changed: two rounds, two equal
  // stores.
  EXPECT_EQ(Stored(), (Stores{"rule=3 catchAll=2 local=1024 remote=80,\"8080\"",
                              "rule=3 catchAll=2 local=1024 remote=80,\"8080\""}));
}

TEST_F(RuleChangeTest, ACatchAllAnswerIsStoredWithTheCurrentLevelAndPorts) {
  Attach();
  Stored();
  element answer = Mail().find_first(u".has_dropdown");
  // The menu lies outside the row, so the element the popup was opened at is what ties the click
  // to an application.
  page_.Find(u"auto_decide_popup").show_popup(answer, 2);
  Event(MENU_ITEM_CLICK | SINKING, page_.Find(u"answer3"));
  // The value 3 of the menu item replaces the answer 2. The level and both ports go along
  // unchanged, as one store writes the whole rule.
  EXPECT_EQ(Stored(), Stores{"rule=3 catchAll=3 local=1024 remote=993"});
  EXPECT_EQ(answer.text(), htmlui::LanguageString(450));
  EXPECT_EQ(std::u16string(answer.get_attribute("value")), u"3");
  EXPECT_EQ(TextOf(Mail(), u".catchall"), htmlui::LanguageString(550));
}

TEST_F(RuleChangeTest, PacketRulesConfirmedStoreThePacketRulesLevelAndCancelledNothing) {
  Attach();
  Stored();
  element button = Mail().find_first(u"[name=\"packet_rules\"]");
  EXPECT_TRUE(list_.OnCommand(u"packet_rules", page_.Find(u"list"), button));
  // Pending messages are dispatched before the result is read, so work that the command posted to
  // itself has been done.
  win32::testing::DispatchPending();
  EXPECT_EQ(Stored(), Stores{}) << "cancelled";
  ASSERT_EQ(list_.packetRules.size(), 1u);
  EXPECT_EQ(list_.packetRules[0].Get(u"appName"), u"mail.exe");
  EXPECT_EQ(list_.packetRules[0].Get(u"fullPath"), u"C:\\Mail\\mail.exe");
  EXPECT_EQ(list_.packetRules[0].Get(u"guid"), kMail);
  // The confirmed dialog turns level 3 into 7 and answer 2 into 1 and keeps the ports. The control
  // then shows 0, as for any rule of packet rules.
  list_.packetRulesAnswer = IDOK;
  EXPECT_TRUE(list_.OnCommand(u"packet_rules", page_.Find(u"list"), button));
  win32::testing::DispatchPending();
  EXPECT_EQ(Stored(), Stores{"rule=7 catchAll=1 local=1024 remote=993"});
  EXPECT_EQ(std::u16string(Mail().find_first(u".leds_small").get_attribute("level")), u"0");
  EXPECT_EQ(Mail().find_first(u".rule_details").text(), htmlui::LanguageString(801));
}

TEST_F(RuleChangeTest, ARefusedStoreShowsTheFirewallsRuleAgainAndItsError) {
  Attach();
  Stored();
  // Injected after the attach, so it hits the store caused by the new level. The page shows 7 by
  // then and has to go back to what the firewall holds.
  engine_.InjectFailure("Firewall::StoreApplication", 5);
  element level = Mail().find_first(u".leds_small");
  level.set_attribute("level", u"7");
  Event(kValueChangedEvent | SINKING, level);
  EXPECT_EQ(std::u16string(level.get_attribute("level")), u"3") << "the stored level";
  EXPECT_EQ(Lines(Mail().find_first(u".rule_details")), (Ids{u"2", u"ports", u"other1"}));
  EXPECT_EQ(list_.errors, Ids{htmlui::ErrorTextOf(5)});
}

TEST_F(RuleChangeTest, SpecifyPortsAddsThePortsLineTheLevelTakes) {
  const struct {
    const char* label;
    app_rules::RuleState rule;
    const char16_t* level;
    Ids lines;
  } cases[] = {{"client", {3, 6, u"", u""}, u"3", {u"2", u"ports", u"other1"}},
               {"web", {2, 1, u"", u""}, u"2", {u"1a", u"other1"}}};
  Attach();
  Stored();
  const element row = Row(kTool);
  element details = row.find_first(u".rule_details");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    app_rules::FillRuleDetails(page_.Find(u"list"), row, c.rule, &engine_.Firewall());
    // The rule shown is not the one stored for kTool, so the level is put on the details by hand
    // to match the lines just filled in.
    details.set_attribute("level", c.level);
    const element button = details.find_first(u"[name=\"specify_ports\"]");
    EXPECT_TRUE(list_.OnCommand(u"specify_ports", page_.Find(u"list"), button));
    EXPECT_EQ(Lines(details), c.lines);
  }
  EXPECT_EQ(Stored(), Stores{}) << "nothing is stored before a port is chosen";
}

// ---- Structure commands: new applications and groups, renaming, moving and deleting.

class StructureCommandTest : public ZmBehav_FW_ListAppTest {
 protected:
  // The script is shared by the whole process. It is cleared before and after, so a choice left
  // unused cannot answer the dialog of another test.
  StructureCommandTest() { comctl::ClearFileDialogScript(); }
  ~StructureCommandTest() override { comctl::ClearFileDialogScript(); }

  void AttachQuietly() {
    Attach();
    // Attaching makes calls of its own. Without them the journal holds what the commands did.
    engine_.ClearJournal();
  }
  // By default the command gets an invalid element, for commands that find their row through the
  // open menu or need none.
  bool Command(const char16_t* name, const element& target = element()) {
    return list_.OnCommand(name, page_.Find(u"list"), target);
  }
  element MenuItem(const char16_t* menu, const char16_t* guid) const {
    return page_.Find(menu).find_first((u"li[guid='" + std::u16string(guid) + u"']").c_str());
  }
  // The row becomes the element the popup belongs to, and commands without a target of their own
  // act on it.
  void OpenContextMenu(const char16_t* menu, const element& row) { page_.Find(menu).show_popup(row, 2); }
  // The rule-set changes in the journal since the last look, as "Operation -> status".
  std::vector<std::string> TakeChanges() {
    static const char* const kWatched[] = {
        "Firewall::CreateApplication",  "Firewall::StoreApplication", "Firewall::DeleteApplication",
        "Firewall::CreateAppGroup",     "Firewall::DeleteAppGroup",   "Firewall::AddAppToGroup",
        "Firewall::RemoveAppFromGroup", "Firewall::SaveRules",        "AppGroup::SetName"};
    std::vector<std::string> changes;
    std::istringstream lines(engine_.Journal());
    std::string line;
    while (std::getline(lines, line)) {
      // Cuts the name before the parenthesis and the status after the last arrow, so
      // "Firewall::DeleteAppGroup({...}) -> 0" becomes "DeleteAppGroup -> 0". Calls that merely
      // read the rules are not watched.
      const std::string name = line.substr(0, line.find('('));
      if (std::find(std::begin(kWatched), std::end(kWatched), name) != std::end(kWatched)) {
        changes.push_back(name.substr(name.find("::") + 2) + line.substr(line.rfind(" -> ")));
      }
    }
    // Clearing makes the next call return later changes alone.
    engine_.ClearJournal();
    return changes;
  }
  std::u16string GroupName(const char16_t* guid) const {
    Zfw::CZfwAppGroup* group = engine_.Firewall().OpenAppGroup(GuidOf(guid));
    // The name is copied before the group is released, after which its text must not be used.
    const std::u16string name = group != nullptr ? group->Name() : u"(none)";
    if (group != nullptr) {
      engine_.Firewall().ReleaseAppGroup(group);
    }
    return name;
  }
  // The ids of the tree's rows beside those the rule set started with.
  std::vector<std::u16string> NewRowIds() const {
    std::vector<std::u16string> ids;
    for (const std::u16string& id : ChildIds(page_.Find(u"tree_list"))) {
      // Whatever is not one of the five rows of the start was added by the test.
      if (id != u"system_proc" && id != kAlpha && id != kBeta && id != kEmpty && id != kUnnamed) {
        ids.push_back(id);
      }
    }
    return ids;
  }
};

using Changes = std::vector<std::string>;

// One chosen file: its path, the description it reports, the name the rule is stored under and the
// text of its row. The last two differ when the file has no description.
struct NewApplicationCase {
  const char* label;
  const char16_t* path;
  const char16_t* description;
  const char16_t* storedName;
  const char16_t* rowText;
};

class NewApplicationTest : public StructureCommandTest, public ::testing::WithParamInterface<NewApplicationCase> {};

TEST_P(NewApplicationTest, NamesTheRuleJoinsTheGroupAndSelectsIt) {
  const NewApplicationCase& c = GetParam();
  // Set before the command, which asks for the description while it names the rule.
  list_.descriptions[c.path] = c.description;
  AttachQuietly();
  comctl::ScriptFileDialogChoice({{c.path}});
  EXPECT_TRUE(Command(u"new_app", MenuItem(u"new_app_popup", kAlpha)));

  EXPECT_EQ(TakeChanges(),
            (Changes{"CreateApplication -> 0", "StoreApplication -> 0", "AddAppToGroup -> 0", "SaveRules -> 0"}));
  const std::vector<comctl::FileDialogRequest> dialogs = comctl::RecordedFileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].save);
  EXPECT_EQ(dialogs[0].defaultExtension, u"exe");
  constexpr DWORD kFlags =
      OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_DONTADDTORECENT;
  // Masked, so the dialog may carry further flags but must have these.
  EXPECT_EQ(dialogs[0].flags & kFlags, kFlags);
  // Both row texts sort before mail.exe, so the new row is the group's first and the lookup below
  // finds it.
  EXPECT_EQ(AppNames(kAlpha), (Ids{c.rowText, u"mail.exe"}));
  const element row = Row(kAlpha).find_first(u".expandable > .branch");
  EXPECT_TRUE(row.child(0).get_state(STATE_CHECKED)) << "the new row is selected";
  EXPECT_EQ(SelectedCount(), 1u);
  EXPECT_EQ(Text(Row(kAlpha), u".count"), u"(2)");
  // The group is expanded so that the new row can be seen, and that state is stored as if the user
  // had expanded it.
  EXPECT_TRUE(Caption(kAlpha).get_state(STATE_CHECKED));
  EXPECT_EQ(app_.State(u"AppListGroup" + std::u16string(kAlpha)), STATE_CHECKED);

  GUID guid;
  ASSERT_EQ(GuidFromString(row.get_attribute("id"), &guid), STATUS_SUCCESS);
  // OpenApplication takes the GUID as four 32-bit words. memcpy splits it without reading the
  // structure through a pointer of another type.
  DWORD words[4];
  std::memcpy(words, &guid, sizeof words);
  Zfw::CZfwApplication* stored = engine_.Firewall().OpenApplication(words[0], words[1], words[2], words[3]);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(std::u16string(stored->Name()), c.storedName);
  EXPECT_EQ(std::u16string(stored->GetModulePathName()), c.path);
  // A new application starts at level 4 with answer 2, whichever file was chosen.
  EXPECT_EQ(stored->GetSimpleRulePosition(), 4);
  EXPECT_EQ(stored->GetCatchAllAnswer(), 2);
  engine_.Firewall().ReleaseApplication(stored);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NewApplicationTest,
    ::testing::Values(NewApplicationCase{"described", u"C:\\New\\one.exe", u"A <b>described</b> tool",
                                         u"A <b>described</b> tool", u"A <b>described</b> tool"},
                      NewApplicationCase{"plain", u"C:\\New\\abc.exe", u"", u"C:\\New\\abc.exe", u"abc.exe"}),
    [](const ::testing::TestParamInfo<NewApplicationCase>& info) { return std::string(info.param.label); });

TEST_F(StructureCommandTest, ANewApplicationTheFirewallKnowsOrCannotPlaceAddsNoRow) {
  struct Case {
    const char* label;
    const char16_t* path;
    const char* failure;
    Changes changes;
    std::vector<std::u16string> notices;
  };
  // 183 is ERROR_ALREADY_EXISTS, and it is the one failure that brings a notice, text 473. An
  // application that its group refuses is deleted again and the deletion saved, so no rule stays
  // behind without a group. The cancelled case scripts no choice, and nothing is created.
  const Case cases[] = {{"known module path",
                         u"C:\\Mail\\mail.exe",
                         nullptr,
                         {"CreateApplication -> 0", "StoreApplication -> 183"},
                         {htmlui::LanguageString(473)}},
                        {"refused store",
                         u"C:\\New\\three.exe",
                         "Firewall::StoreApplication",
                         {"CreateApplication -> 0", "StoreApplication -> 5"},
                         {}},
                        {"group does not take it",
                         u"C:\\New\\four.exe",
                         "Firewall::AddAppToGroup",
                         {"CreateApplication -> 0", "StoreApplication -> 0", "AddAppToGroup -> 5",
                          "DeleteApplication -> 0", "SaveRules -> 0"},
                         {}},
                        {"cancelled", nullptr, nullptr, {}, {}}};
  AttachQuietly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    list_.notices.clear();
    if (c.path != nullptr) {
      comctl::ScriptFileDialogChoice({{c.path}});
    }
    if (c.failure != nullptr) {
      // Hits the next call of that name once, so the clean-up calls after it succeed.
      engine_.InjectFailure(c.failure, 5);
    }
    EXPECT_TRUE(Command(u"new_app", MenuItem(u"new_app_popup", kAlpha)));
    EXPECT_EQ(TakeChanges(), c.changes);
    EXPECT_EQ(list_.notices, c.notices);
    EXPECT_EQ(AppNames(kAlpha), Ids{u"mail.exe"});
    EXPECT_EQ(Text(Row(kAlpha), u".count"), u"(1)");
  }
}

TEST_F(StructureCommandTest, NewAppWithoutAMenuItemAddsToTheGroupWhoseMenuIsOpen) {
  AttachQuietly();
  OpenContextMenu(u"context_group", Row(kEmpty));
  comctl::ScriptFileDialogChoice({{u"C:\\New\\five.exe"}});
  // The target is the list itself, which has no group id. The group comes from the row where
  // context_group was opened.
  EXPECT_TRUE(Command(u"new_app", page_.Find(u"list")));
  EXPECT_EQ(AppNames(kEmpty), Ids{u"five.exe"});
  EXPECT_EQ(Text(Row(kEmpty), u".count"), u"(1)");
}

TEST_F(StructureCommandTest, AMenuItemsGroupIdIsComparedAndNeverReadAsASelector) {
  AttachQuietly();
  element item = MenuItem(u"new_app_popup", kAlpha);
  // Put into a selector such as [id="..."], this text would close the quotes and match Alpha.
  // Compared as a whole it equals no group's id, so not even the file dialog opens.
  item.set_attribute("guid", (u"x\"], [id=\"" + std::u16string(kAlpha)).c_str());
  comctl::ScriptFileDialogChoice({{u"C:\\New\\six.exe"}});
  EXPECT_TRUE(Command(u"new_app", item));
  EXPECT_TRUE(comctl::RecordedFileDialogs().empty()) << "no group has that id";
  EXPECT_EQ(TakeChanges(), Changes{});
}

TEST_F(StructureCommandTest, ANewGroupIsNamedExpandedAndRenamedAtOnceWithoutAStoredState) {
  AttachQuietly();
  EXPECT_TRUE(Command(u"new_group"));
  // The group is created and saved before it is renamed, so it exists under the default text 305
  // even if the edit is given up.
  EXPECT_EQ(TakeChanges(), (Changes{"CreateAppGroup -> 0", "SaveRules -> 0"}));
  const std::vector<std::u16string> added = NewRowIds();
  ASSERT_EQ(added.size(), 1u);
  const element name = Row(added[0].c_str()).find_first(u".group_name");
  EXPECT_EQ(name.text(), htmlui::LanguageString(305));
  EXPECT_NE(name.get_attribute("editable"), nullptr);
  EXPECT_TRUE(Caption(added[0].c_str()).get_state(STATE_CHECKED));
  // Expanding a new group is not the user's choice, so no state is stored. The toggle below
  // collapses it, and 0 is the first value written.
  EXPECT_EQ(app_.State(u"AppListGroup" + added[0]), std::nullopt);
  EXPECT_TRUE(MenuItem(u"move_submenu", added[0].c_str()).is_valid());
  EXPECT_TRUE(MenuItem(u"new_app_popup", added[0].c_str()).is_valid());
  EXPECT_TRUE(Command(u"group", Caption(added[0].c_str())));
  EXPECT_EQ(app_.State(u"AppListGroup" + added[0]), 0u) << "stored once toggled";
}

TEST_F(StructureCommandTest, EnterOrFocusLossStoresTheNameAndEscLeavesTheFirewallsName) {
  enum class End { kEnter, kFocusLoss, kEscape };
  struct Case {
    const char* label;
    End end;
    Changes changes;
    const char16_t* stored;
  };
  const std::u16string typed = u"<b>Mail</b> & co";
  const Case cases[] = {{"enter", End::kEnter, {"SetName -> 0", "SaveRules -> 0"}, typed.c_str()},
                        {"focus loss", End::kFocusLoss, {"SetName -> 0", "SaveRules -> 0"}, typed.c_str()},
                        {"escape, then focus loss", End::kEscape, {}, u"Alpha"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AttachQuietly();
    OpenContextMenu(u"context_group", Row(kAlpha));
    EXPECT_TRUE(Command(u"rename_group", page_.Find(u"list")));
    element name = Row(kAlpha).find_first(u".group_name");
    ASSERT_NE(name.get_attribute("editable"), nullptr);
    // The length is passed along, and the text holds markup characters that have to be stored as
    // typed.
    name.set_text(typed.c_str(), typed.size());
    FOCUS_PARAMS leave;
    leave.cmd = FOCUS_LOST | SINKING;
    leave.target = name;
    if (c.end == End::kEnter) {
      EXPECT_TRUE(list_.on_key(page_.Find(u"list"), name, KEY_DOWN, VK_RETURN, 0));
    } else if (c.end == End::kEscape) {
      // Escape is taken on the sinking key-up, while Enter is taken on the bubbling key-down.
      EXPECT_TRUE(list_.on_key(page_.Find(u"list"), name, KEY_UP | SINKING, VK_ESCAPE, 0));
    }
    // Sent in all three cases, since leaving the field follows Enter and Escape too. With Enter
    // the single SetName below proves that the name is not stored twice.
    list_.handle_focus(page_.Find(u"list"), leave);
    EXPECT_EQ(name.get_attribute("editable"), nullptr);
    EXPECT_EQ(TakeChanges(), c.changes);
    EXPECT_EQ(GroupName(kAlpha), c.stored);
    EXPECT_EQ(name.text(), typed) << "the typed name stays on screen";
    // Both menus follow the firewall's name, not the text on screen: after Escape they still say
    // "Alpha".
    EXPECT_EQ(MenuItem(u"move_submenu", kAlpha).text(), c.stored);
    EXPECT_EQ(MenuItem(u"new_app_popup", kAlpha).text(), c.stored);
    // The notification makes the list read the groups anew, which replaces the typed text by the
    // stored name.
    list_.OnChannelNotify(page_.Find(u"list"), AppEvent::kFirewallStateChanged);
    EXPECT_EQ(Text(Row(kAlpha), u".group_name"), c.stored) << "a rebuild shows the firewall's name";
    Detach();
    // The engine outlives the cases, so the name is put back for the next one. Escape has changed
    // nothing.
    if (c.end != End::kEscape) {
      Zfw::CZfwAppGroup* group = engine_.Firewall().OpenAppGroup(GuidOf(kAlpha));
      group->SetName(u"Alpha", nullptr);
      engine_.Firewall().ReleaseAppGroup(group);
    }
  }
}

TEST_F(StructureCommandTest, MovingAppendsTheRowOnlyWhenTheDestinationTookTheApplication) {
  AttachQuietly();
  OpenContextMenu(u"context_app", Row(kMail));
  engine_.InjectFailure("Firewall::AddAppToGroup", 5);
  EXPECT_TRUE(Command(u"move_app", MenuItem(u"move_submenu", kBeta)));
  // The destination is asked first. When it refuses, the source is not touched and nothing is
  // saved, so the application is never without a group.
  EXPECT_EQ(TakeChanges(), Changes{"AddAppToGroup -> 5"});
  EXPECT_EQ(AppNames(kAlpha), Ids{u"mail.exe"});
  // Room for two, though Alpha holds one: the second would take an application that had been added
  // by mistake.
  GUID members[2] = {};
  EXPECT_EQ(engine_.Firewall().GetGroupAppGuids(GuidOf(kAlpha), members, 2), 0u);
  EXPECT_EQ(members[0], GuidOf(kMail)) << "still the source's member";

  // The failure was used up and the menu still belongs to the mail row, so the same command now
  // goes through: added, then removed, then saved.
  EXPECT_TRUE(Command(u"move_app", MenuItem(u"move_submenu", kBeta)));
  EXPECT_EQ(TakeChanges(), (Changes{"AddAppToGroup -> 0", "RemoveAppFromGroup -> 0", "SaveRules -> 0"}));
  EXPECT_EQ(AppNames(kBeta), (Ids{u"app.exe", u"App.exe", u"mail.exe"})) << "appended, not sorted";
  EXPECT_EQ(AppNames(kAlpha), Ids{});
  EXPECT_EQ(Text(Row(kAlpha), u".count"), u"(1)") << "counts stay";
  EXPECT_EQ(Text(Row(kBeta), u".count"), u"(2)");
}

TEST_F(StructureCommandTest, DeletingAnApplicationSavesEvenWhenItsGroupKeptItAndLeavesTheCount) {
  struct Case {
    const char* label;
    const char16_t* row;
    const char* failure;
    Changes changes;
  };
  // The group's refusal does not stop the deletion: the rule is deleted and saved in both cases,
  // and the row goes.
  const Case cases[] = {
      {"removed", kTool, nullptr, {"RemoveAppFromGroup -> 0", "DeleteApplication -> 0", "SaveRules -> 0"}},
      {"group refused",
       kLowerTool,
       "Firewall::RemoveAppFromGroup",
       {"RemoveAppFromGroup -> 5", "DeleteApplication -> 0", "SaveRules -> 0"}}};
  AttachQuietly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OpenContextMenu(u"context_app", Row(c.row));
    if (c.failure != nullptr) {
      engine_.InjectFailure(c.failure, 5);
    }
    // The target is an item of the menu, and the application is the row where that menu was
    // opened.
    EXPECT_TRUE(Command(u"delete_app", page_.Find(u"context_app").child(0)));
    EXPECT_EQ(TakeChanges(), c.changes);
    EXPECT_FALSE(Row(c.row).is_valid());
    // Stays at 2 after both applications are gone, as the text is not rewritten on deletion.
    EXPECT_EQ(Text(Row(kBeta), u".count"), u"(2)");
  }
}

TEST_F(StructureCommandTest, ARefusedGroupDeletionShowsTheErrorAndKeepsRowAndMenuItems) {
  AttachQuietly();
  OpenContextMenu(u"context_group", Row(kEmpty));
  engine_.InjectFailure("Firewall::DeleteAppGroup", 5);
  EXPECT_TRUE(Command(u"delete_group"));
  // A refused deletion is not followed by a save, and the page changes nothing but to show the
  // error.
  EXPECT_EQ(TakeChanges(), Changes{"DeleteAppGroup -> 5"});
  EXPECT_EQ(list_.errors, std::vector<std::u16string>{htmlui::ErrorTextOf(5)});
  EXPECT_TRUE(Row(kEmpty).is_valid());
  EXPECT_TRUE(MenuItem(u"move_submenu", kEmpty).is_valid());
  EXPECT_TRUE(MenuItem(u"new_app_popup", kEmpty).is_valid());

  // The menu still belongs to the row of kEmpty, and the injected failure is spent, so repeating
  // the command deletes the group.
  EXPECT_TRUE(Command(u"delete_group"));
  EXPECT_EQ(TakeChanges(), (Changes{"DeleteAppGroup -> 0", "SaveRules -> 0"}));
  EXPECT_FALSE(Row(kEmpty).is_valid());
  EXPECT_FALSE(MenuItem(u"move_submenu", kEmpty).is_valid());
  EXPECT_FALSE(MenuItem(u"new_app_popup", kEmpty).is_valid());
  // Four groups gave four items, and the one of kEmpty is gone.
  EXPECT_EQ(page_.Find(u"move_submenu").children_count(), 3u);
}

TEST_F(StructureCommandTest, ChangesAreSavedInsideTheListsChangeSessionAndNeedTheFirewall) {
  Attach();
  EXPECT_TRUE(Command(u"new_group"));
  const std::string journal = engine_.Journal();
  // The session was begun by the attach. A save goes out inside it at once, and the session is not
  // committed while the list stays attached.
  EXPECT_LT(journal.find("Firewall::BeginChanges() -> 0"), journal.find("Firewall::SaveRules() -> 0")) << journal;
  EXPECT_EQ(journal.find("Firewall::CommitChanges"), std::string::npos) << journal;
  engine_.ClearJournal();
  // Taken away after the list was built, so the rows and menu items are there but have no rule set
  // behind them. The commands still report themselves handled, and the engine, which is alive,
  // records no change.
  app_.firewall = nullptr;
  for (const char16_t* command : {u"new_group", u"new_app", u"move_app", u"delete_app", u"delete_group"}) {
    EXPECT_TRUE(Command(command, MenuItem(u"new_app_popup", kAlpha)));
  }
  EXPECT_EQ(TakeChanges(), Changes{});
}

}  // namespace
