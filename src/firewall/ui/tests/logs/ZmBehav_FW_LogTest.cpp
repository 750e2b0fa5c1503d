// The firewall log page in a settings frame over the simulated engine's logs: the list the frame makes for the
// chosen log, when the page's filters and time range read the log again, and clearing old records behind the
// guest and password gates.

#include "firewall/ui/logs/ZmBehav_FW_Log.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "PackedModules.h"
#include "app/base/conditions/UiConditions.h"
#include "app/frame/WindowedControls.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "comctl/CommCtrl.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "firewall/ui/logs/Zfw_LogActivity.h"
#include "firewall/ui/logs/Zfw_LogConnections.h"
#include "hlengine/testing/TestInput.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "pages/testing/GateAnsweringApp.h"
#include "suite/util/UtilControl.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/Recorders.h"
#include "win32/VirtualKeys.h"
#include "win32/testing/MessagePump.h"
#include "window/Screenshots.h"

namespace {

namespace fs = std::filesystem;
using fw_log_activity::Zfw_LogActivity;
using fw_log_connections::Zfw_LogConnections;
using htmlayout::dom::element;

// File times count steps of 100 ns from 1601; this is the one of the start of 1970.
constexpr uint64_t kFileTimeOf1970 = 116'444'736'000'000'000ULL;
constexpr uint64_t kFileTimeSecond = 10'000'000ULL;

// A maker for one kind of list with its control id, as a plain function whose address the host's
// table can hold. The list passes to the site, which makes the window.
template <typename List, UINT id>
CWnd* MakeList(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL& record) {
  return site.CreateSkinListView(std::make_unique<List>(context), record, id);
}

class RecordingLogPage final : public ZmBehav_FW_Log {
 public:
  using ZmBehav_FW_Log::ZmBehav_FW_Log;

  void attached(HELEMENT element) override {
    pages.push_back(element);
    ZmBehav_FW_Log::attached(element);
  }

  std::vector<HELEMENT> pages;
};

// Each record's application is named after the last digit of its remote address.
std::string Record(int age, const char* remote, int protocol) {
  const std::string remoteText(remote);
  return "{\"age\": " + std::to_string(age) + ", \"a\": \"192.168.1.2\", \"portA\": 5000, \"b\": \"" + remoteText +
         "\", \"portB\": 443, \"protocol\": " + std::to_string(protocol) +
         ", \"path\": \"C:\\\\a.exe\", \"text\": \"*10\", \"direction\": 2, \"application\": "
         "\"6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a0" +
         remoteText.back() + "\"}";
}

// Fixture for the whole page: the frame hosts the page, the page's log chooser decides which list
// is shown, and the lists read the simulated engine. A test calls Open before anything else, since
// Find and the helpers built on it start from the element it leaves in page.
class LogPageTest : public ::testing::Test {
 protected:
  LogPageTest() {
    InitCommonControls();
    firewalltest::LoadPackedModules();
    app_.core = &engine_.Core();
    app_.log = &engine_.Log();
    auto page = std::make_unique<RecordingLogPage>(app_, host_);
    // Taken before the move, as the application owns the page from LinkGlobalBehavior on.
    page_ = page.get();
    app_.LinkGlobalBehavior(std::move(page));
    for (const auto& [remote, protocol] : {std::pair{"10.0.0.1", 6}, {"10.0.0.2", 257}, {"10.0.0.3", 17}}) {
      EXPECT_EQ(engine_.ChangeLog("AddConnectionLogRecord", Record(30, remote, protocol)), 0u);
    }
    EXPECT_EQ(engine_.ChangeLog("AddActivityLogRecord", R"({"age": 20, "type": 1, "text": "C:\\a.exe"})"), 0u);
    win32::ClearRecorders();
  }
  ~LogPageTest() override {
    // The frame goes first, while the page, host and modules it uses still exist. The modules, the
    // recorders and the guest flag outlast the fixture and are put back for the next test.
    frame_.reset();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
    suite::util::SetGuest(false);
  }

  // Opens the settings frame on the log page and returns the page's element, or null when no page
  // was attached. The journal is cleared at the end, so the read that fills the list on opening is
  // not counted in a test.
  HELEMENT Open() {
    frame_ = std::make_unique<ZmDlg_Settings>(&host_, u"page_log", nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame_->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", ParamMap{}));
    // Presses land where the laid-out page puts their elements.
    frame_->ShowWindow(SW_SHOW);
    win32::testing::DispatchPending();
    EXPECT_FALSE(page_->pages.empty());
    page = page_->pages.empty() ? nullptr : page_->pages.back();
    engine_.ClearJournal();
    return page;
  }
  element Find(const char16_t* id) const { return GetElementByIdInSameWindowOf(page, id); }
  // Sets the value without any key or mouse input. The tests follow it with a focus change, Enter
  // or a button press, on which the page takes the value up.
  void SetValue(const char16_t* id, std::u16string_view value) const { Find(id).set_value(json::value(value)); }
  // Reads of either log since the last look.
  size_t Reads() const {
    // Counting clears the journal, so a test that also wants Journaled has to ask that first.
    const std::string journal = engine_.Journal();
    size_t reads = 0;
    for (const char* call : {"FindFirstConnectionLogRecord(", "FindFirstActivityLogRecord("}) {
      for (size_t at = journal.find(call); at != std::string::npos; at = journal.find(call, at + 1)) {
        ++reads;
      }
    }
    engine_.ClearJournal();
    return reads;
  }
  // Looks for a part of the text and leaves the journal as it is; a line ending at the bracket
  // matches a call with any arguments.
  bool Journaled(const std::string& line) const { return engine_.Journal().find(line) != std::string::npos; }
  void PressEnter(const char16_t* id) const {
    hlengine::testing::Focus(Find(id));
    hlengine::testing::KeyPress(GetElementRootHwndOf(page), VK_RETURN);
  }
  // Opens the drop-down and presses the option.
  void Choose(const char16_t* select, const char16_t* option) const {
    hlengine::testing::Click(Find(select));
    hlengine::testing::Click(Find(select).find_first(option));
    win32::testing::DispatchPending();
  }
  // Whole seconds since 1970, the fraction dropped: 15,000,000 steps past 1970 give 1. The
  // engine's clearing calls take this unit, while its find calls take file times.
  int64_t NowInSeconds() { return static_cast<int64_t>((clock_.SystemFileTime() - kFileTimeOf1970) / kFileTimeSecond); }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  pagetest::GateAnsweringApp app_;
  // The host makes a list by its name, and the menu's commands address it by the same name, as in
  // child_window:Zfw_LogConnections:show_app.
  apptest::ContextFrameHost host_{app_,
                                  {{u"Zfw_LogConnections", &MakeList<Zfw_LogConnections, 1113>},
                                   {u"Zfw_LogActivity", &MakeList<Zfw_LogActivity, 1111>}}};
  RecordingLogPage* page_ = nullptr;
  std::unique_ptr<ZmDlg_Settings> frame_;
  HELEMENT page = nullptr;
};

TEST_F(LogPageTest, ThePageShowsTheConnectionsLogInAListThatKnowsTheFrames) {
  ASSERT_NE(Open(), nullptr);
  auto* list = dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->frames, &host_) << "the packet-rule frame opens as one of the application's frames";
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(std::u16string(Find(u"filter6").get_style_attribute("width")), u"60") << "as wide as its column";
  const fs::path pictures = fs::path(ZM_TEST_PICTURES) / "firewall_log";
  fs::remove_all(pictures);
  EXPECT_FALSE(window::ScreenshotAll(pictures.string()).empty());
}

TEST_F(LogPageTest, TheLogIsReadAgainOnlyWhenTheFiltersChangeWhatItShows) {
  ASSERT_NE(Open(), nullptr);
  auto* list = dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(list, nullptr);
  struct Step {
    const char* what;
    std::function<void()> act;
    size_t reads;
    int rows;
  };
  // The steps build on each other, so their order counts: reads is the number since the step
  // before and rows what the list shows after. A switch change reads only with a filter set, while
  // a changed filter reads when it is left even with the switch off. Enter reads whether or not
  // the text changed.
  const Step steps[] = {
      {"the switch on with every filter empty", [&] { hlengine::testing::Click(Find(u"filter_enabled")); }, 0, 3},
      {"the switch off again", [&] { hlengine::testing::Click(Find(u"filter_enabled")); }, 0, 3},
      {"a filter typed and left",
       [&] {
         // The focus goes in before the value is set, so that moving on to filter1 is a leaving of
         // filter6 with a changed text.
         hlengine::testing::Focus(Find(u"filter6"));
         SetValue(u"filter6", u"TCP");
         hlengine::testing::Focus(Find(u"filter1"));
       },
       1, 3},
      {"left again unchanged",
       [&] {
         hlengine::testing::Focus(Find(u"filter6"));
         hlengine::testing::Focus(Find(u"filter1"));
       },
       0, 3},
      {"the switch on with a filter", [&] { hlengine::testing::Click(Find(u"filter_enabled")); }, 1, 2},
      {"Enter in an unchanged filter", [&] { PressEnter(u"filter6"); }, 1, 2},
      {"a filter in another case",
       [&] {
         SetValue(u"filter6", u"tcp");
         PressEnter(u"filter6");
       },
       1, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(Reads(), step.reads);
    EXPECT_EQ(list->GetItemCount(), step.rows);
  }
}

TEST_F(LogPageTest, TheMenuOfAFilteredListActsOnTheRowTheUserSees) {
  ASSERT_NE(Open(), nullptr);
  auto* list = dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(list, nullptr);
  // filter2 is column 1, the remote address. Only the third record stays, as row 0; taken without
  // the filter, row 0 would be another record and the command below would carry another GUID.
  SetValue(u"filter2", u"10.0.0.3");
  hlengine::testing::Click(Find(u"filter_enabled"));
  ASSERT_EQ(list->GetItemCount(), 1);
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list->RunCommand(u"show_app");
  EXPECT_EQ(app_.Calls(u"runCommand"),
            std::vector<std::u16string>{u"show_fw_app_rules:{6f1c2a10-3b4d-4e5f-8a9b-0c1d2e3f4a03}"});
}

// A right click on a row opens the page's menu for the list: a row with an application path has no packet rule to
// show, and "Copy" puts the row's line, its texts each after a tab, on the clipboard.
TEST_F(LogPageTest, ARowsContextMenuOffersWhatTheRowHasAndCopiesItsLine) {
  ASSERT_NE(Open(), nullptr);
  auto* list = dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->GetItemCount(), 0);
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // The notification a list sends its parent on a right click, sent by hand so that no mouse
  // position is needed.
  NMHDR click{
      .hwndFrom = list->GetSafeHwnd(), .idFrom = static_cast<UINT_PTR>(list->GetDlgCtrlID()), .code = NM_RCLICK};
  list->GetParent()->SendMessage(WM_NOTIFY, click.idFrom, reinterpret_cast<LPARAM>(&click));
  win32::testing::DispatchPending();
  const element menu = Find(u"connections_popup");
  ASSERT_TRUE(menu.is_valid());
  ASSERT_TRUE(menu.get_state(STATE_POPUP));
  // The commands in the page name the list they go to, then a colon and the list's own command.
  const auto item = [&](const char16_t* command) {
    return menu.find_first(
        (u"li[zm_command=\"child_window:Zfw_LogConnections:" + std::u16string(command) + u"\"]").c_str());
  };
  EXPECT_TRUE(item(u"show_rule").get_state(STATE_DISABLED)) << "the row has an application path";
  EXPECT_FALSE(item(u"show_app").get_state(STATE_DISABLED));
  EXPECT_FALSE(item(u"copy_to_clipboard").get_state(STATE_DISABLED));

  hlengine::testing::Click(item(u"copy_to_clipboard"));
  win32::testing::DispatchPending();
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The handle stays the clipboard's: it is locked, read and unlocked but not freed, and the text
  // is copied before CloseClipboard, after which the pointer may no longer hold.
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* text = data != nullptr ? static_cast<const char16_t*>(GlobalLock(data)) : nullptr;
  const std::u16string copied = text != nullptr ? std::u16string(text) : std::u16string();
  if (text != nullptr) {
    GlobalUnlock(data);
  }
  CloseClipboard();
  EXPECT_EQ(copied, list->SelectedRowsText());
  EXPECT_EQ(std::count(copied.begin(), copied.end(), u'\t'), 9);
  EXPECT_TRUE(copied.starts_with(u"\t") && copied.ends_with(u"\n"));
  EXPECT_NE(copied.find(u"\tC:\\a.exe"), std::u16string::npos) << crt::Utf16ToUtf8(copied);
  EXPECT_FALSE(menu.get_state(STATE_POPUP)) << "a chosen entry closes the menu";
}

TEST_F(LogPageTest, ATimeRangeThatIsNoPositiveNumberCountsOne) {
  ASSERT_NE(Open(), nullptr);
  const uint64_t now = clock_.SystemFileTime();
  constexpr uint64_t kDay = 864'000'000'000ULL;
  const struct {
    const char16_t* number;
    const char16_t* unit;
    uint64_t oldest;
  } cases[] = {{u"abc", u"days", now - kDay},
               {u"-1", u"days", now - kDay},
               {u"0", u"days", now - kDay},
               {u"3", u"days", now - 3 * kDay},
               {u"2", u"hours", now - 2 * 36'000'000'000ULL}};
  for (const auto& entry : cases) {
    SetValue(u"time_range_number", entry.number);
    SetValue(u"select_time", entry.unit);
    hlengine::testing::Click(Find(u"refresh"));
    EXPECT_TRUE(Journaled("FindFirstConnectionLogRecord(" + std::to_string(entry.oldest) + ", 0, 50000)"))
        << engine_.Journal();
    // The first three cases expect the same call, so without this the line of one would satisfy
    // the next.
    engine_.ClearJournal();
  }
}

TEST_F(LogPageTest, ChoosingTheActivityLogShowsItsListAndAnotherTimeUnitReadsAgain) {
  ASSERT_NE(Open(), nullptr);
  auto* connections = dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(connections, nullptr);
  Choose(u"select_log", u"#opt_activity");
  // The first list still exists after the switch, so its pointer may be used; only its records are
  // gone.
  EXPECT_TRUE(connections->records.empty()) << "the list of the other log gave its records back";
  auto* activity = dynamic_cast<Zfw_LogActivity*>(ZmBehav_FW_Log::FindList(page));
  ASSERT_NE(activity, nullptr);
  EXPECT_EQ(activity->GetItemCount(), 1);
  EXPECT_TRUE(Journaled("FindFirstActivityLogRecord("));
  // Drops the read of the switch, so that Reads below counts the time unit alone.
  engine_.ClearJournal();
  Choose(u"select_time", u"option[value=days]");
  EXPECT_EQ(activity->timeUnit, 2);
  EXPECT_EQ(Reads(), 1u);
  Choose(u"select_log", u"#opt_connections");
  EXPECT_NE(dynamic_cast<Zfw_LogConnections*>(ZmBehav_FW_Log::FindList(page)), nullptr);
}

TEST_F(LogPageTest, ClearingDeletesTheChosenLogsOldRecordsBehindTheGates) {
  ASSERT_NE(Open(), nullptr);
  // The gate takes three settings: the password itself, the general switch and the firewall's own
  // one. app_ gets the same password for answering the prompt.
  ASSERT_EQ(engine_.Core().SetPropertyString(u"zemrocfg://zemro5/Common/Password", u"secret"), 0u);
  ASSERT_EQ(engine_.Core().SetPropertyInt(u"zemrocfg://zemro5/Common/PasswordEnabled", 1), 0u);
  ASSERT_EQ(engine_.Core().SetPropertyInt(settings_keys::kPasswordFirewall, 1), 0u);
  app_.password = u"secret";
  const int64_t now = NowInSeconds();
  const struct {
    const char* what;
    bool guest;
    const char16_t* answer;
    const char16_t* number;
    const char16_t* unit;
    bool activity;
    // Empty when nothing may be deleted, else the call with its cut-off in seconds since 1970.
    std::string deleted;
  } cases[] = {
      {"a guest", true, u"yes", u"1", u"days", false, ""},
      {"a refused password", false, u"no", u"1", u"days", false, ""},
      {"100 years", false, u"yes", u"100", u"years", false,
       "DeleteConnectionLogBefore(" + std::to_string(now - 3'153'600'000LL) + ")"},
      {"no number", false, u"yes", u"abc", u"weeks", false,
       "DeleteConnectionLogBefore(" + std::to_string(now - 604'800) + ")"},
      {"a negative number", false, u"yes", u"-5", u"days", false,
       "DeleteConnectionLogBefore(" + std::to_string(now - 86'400) + ")"},
      {"the activity log", false, u"yes", u"2", u"months", true,
       "DeleteActivityLogBefore(" + std::to_string(now - 2 * 2'592'000) + ")"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.what);
    // The guest case answers the prompt with yes and still must delete nothing, so the guest check
    // stands on its own.
    suite::util::SetGuest(entry.guest);
    app_.promptVerb = entry.answer;
    // Locks the areas again, as an accepted password could otherwise let the next case through
    // without a prompt.
    app_.unlockedAreas = 0;
    SetValue(u"clear_time_number", entry.number);
    SetValue(u"clear_time_unit", entry.unit);
    // The choice stays for later cases, so the activity case has to be the last one.
    if (entry.activity) {
      Choose(u"select_log", u"#opt_activity");
    }
    // Comes after Choose, whose own read would otherwise pass for the one after the clearing.
    engine_.ClearJournal();
    hlengine::testing::Click(Find(u"clear"));
    const std::string journal = engine_.Journal();
    // Counts the kinds of deletion, not the calls: a case that deletes must touch one log and
    // leave the other alone.
    const size_t deletions = (journal.find("DeleteActivityLogBefore(") != std::string::npos ? 1u : 0u) +
                             (journal.find("DeleteConnectionLogBefore(") != std::string::npos ? 1u : 0u);
    EXPECT_EQ(deletions, entry.deleted.empty() ? 0u : 1u) << journal;
    if (!entry.deleted.empty()) {
      EXPECT_TRUE(Journaled(entry.deleted)) << journal;
      EXPECT_TRUE(Journaled(entry.activity ? "FindFirstActivityLogRecord(" : "FindFirstConnectionLogRecord("))
          << "the list shows what is left";
    }
  }
}

}  // namespace
