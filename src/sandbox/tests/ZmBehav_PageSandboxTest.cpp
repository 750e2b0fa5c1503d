// The program's sandbox page in a settings frame over the simulated engine, on the manual clock: the reboot state
// and the refresh it drives, the table it reloads, its three commands and the list the frame makes for it.

#include "sandbox/ZmBehav_PageSandbox.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/conditions/UiConditions.h"
#include "app/base/testing/ContextApp.h"
#include "app/frame/WindowedControls.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/frame/testing/ContextFrameHost.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "comctl/CommDlg.h"
#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "htmlui/commands/ParamMap.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "sandbox/Snx_ProcTreeList.h"
#include "settings/behaviors/list/ZmBehav_PropertyList.h"
#include "win32/testing/MessagePump.h"

namespace {

namespace fs = std::filesystem;
using htmlayout::dom::element;
using snx_process_list::Snx_ProcTreeList;

// Registered with host_ under the control name Snx_ProcTreeList, so the real list is built when
// the page asks its frame for that control.
CWnd* MakeProcessList(ZmAppContext& context, WindowedControlSite& site, NMHL_CREATE_CONTROL&) {
  return site.CreateTreeListView(std::make_unique<Snx_ProcTreeList>(context), 1119, 1118);
}

// Notes the page elements it is attached to and the refresh events each receives.
class RecordingPage final : public ZmBehav_PageSandbox {
 public:
  using ZmBehav_PageSandbox::ZmBehav_PageSandbox;

  // The element is noted before the base class handles it, so the last entry is the newest page.
  // Open relies on that order.
  void attached(HELEMENT he) override {
    pages.push_back(he);
    ZmBehav_PageSandbox::attached(he);
  }
  // Counting is separate for each element, which lets a test tell two open pages apart. The event
  // still goes on to the real page, so the table is reloaded as usual.
  BOOL handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& event) override {
    if (event.cmd == kRefreshEvent) {
      ++refreshes[he];
    }
    return ZmBehav_PageSandbox::handle_event(he, event);
  }

  std::vector<HELEMENT> pages;
  std::map<HELEMENT, int> refreshes;
};

class PageSandboxTest : public ::testing::Test {
 protected:
  // The resource modules are loaded by relative name, so both files are first copied into the
  // engine's program folder. Both behaviors are linked before a frame opens, because the page's
  // template attaches them while it loads. app_ takes ownership of the page, and page_ is only a
  // borrowed pointer to it.
  PageSandboxTest() {
    const fs::path packed(ZM_PACKED_PROGRAM_FOLDER);
    const fs::path program = prefix_.ProgramFolder();
    fs::create_directories(program / "1033");
    fs::copy_file(packed / "CommonRes.dll", program / "CommonRes.dll");
    fs::copy_file(packed / "1033" / "UILangRes.dll", program / "1033" / "UILangRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    htmlui::ResourceModules().language.Load(u"1033\\UILangRes.dll");
    app_.core = &engine_.Core();
    auto page = std::make_unique<RecordingPage>(app_);
    page_ = page.get();
    app_.LinkGlobalBehavior(std::move(page));
    app_.LinkGlobalBehavior(std::make_unique<ZmBehav_PropertyList>(app_));
    Set(u"enginesim/State/SandboxLoaded", u"1");
    comctl::ClearFileDialogScript();
  }
  // The frames go first, while the engine, the app and the resource modules they use still exist.
  // Messages they leave behind are dropped before the modules are freed. The file dialog script
  // outlives a fixture, so it is cleared at both ends and no test sees another's choice.
  ~PageSandboxTest() override {
    frames_.clear();
    win32::testing::DiscardPending();
    htmlui::ResourceModules().common.Free();
    htmlui::ResourceModules().language.Free();
    comctl::ClearFileDialogScript();
  }

  void Set(std::u16string_view path, std::u16string_view value) const {
    ASSERT_EQ(engine_.Core().SetPropertyString((u"zemrocfg://" + std::u16string(path)).c_str(),
                                               std::u16string(value).c_str()),
              0u);
  }
  void StoreProcesses(std::u16string_view processes) const {
    Set(u"enginesim/SandboxConfig/SandboxedProcesses", processes);
  }
  // Opens one more settings frame and keeps it in frames_, so earlier pages stay alive. Pending
  // messages are dispatched before the newest attached element is read; the result is null if no
  // page was ever attached.
  HELEMENT Open() {
    auto frame = std::make_unique<ZmDlg_Settings>(&host_, u"page_sandbox", nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame->CreatePageWithArgs(u"IDR_HTM_DIALOG_WITH_ANY_FRAME", ParamMap{}));
    win32::testing::DispatchPending();
    frames_.push_back(std::move(frame));
    return page_->pages.empty() ? nullptr : page_->pages.back();
  }
  // Time moves in steps of 500 with the messages dispatched after each, so a timer that comes due
  // several times is handled each time instead of once after a single jump. The time is rounded up
  // to a whole step: 2500 takes five steps, while 700 would advance 1000.
  void AfterMilliseconds(uint64_t milliseconds) {
    for (uint64_t passed = 0; passed < milliseconds; passed += 500) {
      clock_.Advance(500);
      win32::testing::DispatchPending();
    }
  }
  // An attribute that was never set reads as "(none)", which keeps it distinct from one set to "0"
  // or to an empty text.
  static std::u16string RebootAttribute(HELEMENT page) {
    const char16_t* value = FindDescendantById(page, u"body").get_attribute("IsSandboxRebootNeeded");
    return value != nullptr ? value : u"(none)";
  }
  // Looked up afresh on each call, because a refresh reloads the table and an element fetched
  // earlier may no longer belong to it.
  static element Table(HELEMENT page) { return GetElementByIdInSameWindowOf(page, u"thelist").child(0); }
  // The process id texts of the table's rows.
  static std::vector<std::u16string> TableRows(HELEMENT page) {
    std::vector<std::u16string> rows;
    const element table = Table(page);
    // The first two children are not process rows, so the process at position n is child n + 2.
    // With processes 1, 2 and 3, child(3) is process 2 and child(4) is process 3; the tests below
    // use these indexes directly.
    for (UINT index = 2; index < table.children_count(); ++index) {
      rows.push_back(table.child(index).find_first(u".pid").text());
    }
    return rows;
  }
  // Goes from the page's widget element to its window object and from there to the list inside it.
  // The result is null when the widget is missing or either object has another type.
  static Snx_ProcTreeList* List(HELEMENT page) {
    const element widget = FindDescendantById(page, u"treelist");
    auto* view =
        widget.is_valid() ? dynamic_cast<ZmTreeListview*>(static_cast<CWnd*>(GetElementObject(widget))) : nullptr;
    return view != nullptr ? dynamic_cast<Snx_ProcTreeList*>(view->treeList) : nullptr;
  }
  // Hands the command straight to the behavior without a click. The source is the element the
  // command came from, and it defaults to the page itself; end_process uses it to find its row.
  void Command(HELEMENT page, const char16_t* name, HELEMENT source = nullptr) {
    EXPECT_TRUE(page_->OnCommand(name, page, source != nullptr ? source : page));
  }
  // Counts the journal lines that start with the given text. The newline put in front of the
  // journal lets its first line match like the others, and the one in the search text keeps a
  // match from starting in the middle of a line.
  size_t Calls(const std::string& call) const {
    const std::string journal = "\n" + engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find("\n" + call); at != std::string::npos; at = journal.find("\n" + call, at + 1)) {
      ++count;
    }
    return count;
  }

  crt::ManualClock clock_;
  // Installed before the engine, app and host are built and removed after they are destroyed, so
  // their whole life runs on the manual clock.
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  apptest::ContextFrameHost host_{app_, {{u"Snx_ProcTreeList", &MakeProcessList}}};
  RecordingPage* page_ = nullptr;
  std::vector<std::unique_ptr<ZmDlg_Settings>> frames_;
};

TEST_F(PageSandboxTest, ThePageGetsTheProcessListAndItsTableFromTheEngine) {
  // Entries are separated by '|', each with a process id, a colon and the program's path. The
  // second entry has a number after a slash as well, and the table must show only the 4250 before
  // it.
  StoreProcesses(u"4242:C:\\Program Files\\Editor\\editor.exe|4250/4242:C:\\Program Files\\Editor\\preview.exe");
  const HELEMENT page = Open();
  ASSERT_NE(page, nullptr);
  Snx_ProcTreeList* list = List(page);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Processes().size(), 2u);
  // The list already holds both processes once the page is open, but the table is checked only
  // after the first refresh, 2.5 seconds later.
  AfterMilliseconds(2500);
  EXPECT_EQ(TableRows(page), (std::vector<std::u16string>{u"4242", u"4250"}));
}

struct RebootCase {
  const char* name;
  const char16_t* needed;
  bool queryFails;
  const char16_t* attribute;
  // Refreshes expected in the five seconds after opening: one every 2.5 seconds makes 5000 / 2500
  // = 2.
  int refreshes;
};

TEST_F(PageSandboxTest, APendingRebootShowsOnThePageAndStopsItsRefresh) {
  const RebootCase cases[] = {
      {"no reboot: refreshed every 2.5 seconds", u"0", false, u"0", 2},
      {"a reboot waits: no refresh", u"1", false, u"1", 0},
      {"the query fails: nothing", u"0", true, u"(none)", 0},
  };
  for (const RebootCase& row : cases) {
    Set(u"enginesim/State/SandboxRebootNeeded", row.needed);
    if (row.queryFails) {
      // Injected before the page opens, because the page asks for the reboot state while it opens.
      // A failed query must leave the attribute unset and start no refresh.
      engine_.InjectFailure("IsSandboxRebootNeeded", 5);
    }
    const HELEMENT page = Open();
    ASSERT_NE(page, nullptr) << row.name;
    EXPECT_EQ(RebootAttribute(page), row.attribute) << row.name;
    AfterMilliseconds(2000);
    // At 2000 the first refresh is not yet due; the next 3000 take the total to 5000, where the
    // second one falls. Indexing the map yields zero for a page that never received a refresh.
    EXPECT_EQ(page_->refreshes[page], 0) << row.name;
    AfterMilliseconds(3000);
    EXPECT_EQ(page_->refreshes[page], row.refreshes) << row.name;
    // Closes the page and handles what that posts, so its refresh cannot run on into the next row.
    frames_.clear();
    win32::testing::DispatchPending();
  }
}

// Both pages are served by the one RecordingPage, so the refresh has to be kept for each element
// and not once for the behavior.
TEST_F(PageSandboxTest, TwoPagesInTwoWindowsEachGetTheirOwnRefresh) {
  const HELEMENT first = Open();
  const HELEMENT second = Open();
  ASSERT_NE(first, second);
  AfterMilliseconds(2500);
  EXPECT_EQ(page_->refreshes[first], 1);
  EXPECT_EQ(page_->refreshes[second], 1);
  frames_.erase(frames_.begin() + 1);
  win32::testing::DispatchPending();
  AfterMilliseconds(2500);
  EXPECT_EQ(page_->refreshes[first], 2) << "closing the second leaves the first's refresh running";
}

TEST_F(PageSandboxTest, ARefreshKeepsTheCurrentRowOnlyWhileTheTableStillHasIt) {
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe|3:C:\\c.exe");
  const HELEMENT page = Open();
  AfterMilliseconds(2500);
  ASSERT_EQ(TableRows(page).size(), 3u);
  Table(page).child(3).set_state(STATE_CURRENT);
  AfterMilliseconds(2500);
  EXPECT_TRUE(Table(page).child(3).get_state(STATE_CURRENT)) << "the second row stays current";
  // The test set only the current state. Finding the row checked as well shows that the refresh
  // selected it again, not merely that it was left untouched.
  EXPECT_TRUE(Table(page).child(3).get_state(STATE_CHECKED));
  Table(page).child(3).set_state(0, STATE_CURRENT);
  // Makes process 3 current and then removes it from the store, so the next refresh has no row to
  // return to and must not pick another one.
  Table(page).child(4).set_state(STATE_CURRENT);
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  AfterMilliseconds(2500);
  EXPECT_EQ(TableRows(page), (std::vector<std::u16string>{u"1", u"2"}));
  EXPECT_FALSE(Table(page).find_first(u"tr:current").is_valid()) << "the third row is gone";
}

TEST_F(PageSandboxTest, EndingAProcessFromItsRowAsksTheEngineAndARowWithoutAProcessIdAsksNothing) {
  StoreProcesses(u"1:C:\\a.exe|2:C:\\b.exe");
  const HELEMENT page = Open();
  AfterMilliseconds(2500);
  const element button = Table(page).child(3).find_first(u"button");
  ASSERT_TRUE(button.is_valid());
  Command(page, u"end_process", button);
  EXPECT_EQ(Calls("TerminateSandboxedProcess(2) -> 0"), 1u);
  // Neither source leads to a process id: the first is a button outside the process rows, the
  // second a heading cell of the table. The count must stay at the one call made above.
  Command(page, u"end_process", GetElementByIdInSameWindowOf(page, u"terminate_all"));
  Command(page, u"end_process", Table(page).child(0).find_first(u"th"));
  EXPECT_EQ(Calls("TerminateSandboxedProcess("), 1u);
}

TEST_F(PageSandboxTest, EndingAllHidesTheEndButtonAndClosesTheConfigurationEvenWhenItCouldNotBeOpened) {
  StoreProcesses(u"1:C:\\a.exe");
  const HELEMENT page = Open();
  Snx_ProcTreeList* list = List(page);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->EndButton()->IsWindowVisible());
  // The open fails, so the journal must show no attempt to end the processes, yet the close still
  // follows with a zero handle. The second command meets no failure and reaches the engine.
  engine_.InjectFailure("OpenSandboxConfig", 5);
  engine_.ClearJournal();
  Command(page, u"terminate_all");
  EXPECT_FALSE(list->EndButton()->IsWindowVisible());
  EXPECT_EQ(engine_.Journal(), "OpenSandboxConfig() -> 5\nCloseSandboxConfig(0) -> 6\n");
  Command(page, u"terminate_all");
  EXPECT_EQ(Calls("TerminateAllSandboxedProcesses("), 1u);
  // The list empties within 500 milliseconds, well before the table's refresh would be due.
  AfterMilliseconds(500);
  EXPECT_TRUE(list->Processes().empty());
}

TEST_F(PageSandboxTest, RunningAProgramAsksForItAndStartsItInTheSandboxUnlessCancelled) {
  const HELEMENT page = Open();
  engine_.ClearJournal();
  Command(page, u"run_virtualized_proc");
  // With no choice scripted the dialog counts as cancelled, but its request is still recorded and
  // can be examined.
  EXPECT_EQ(Calls("RunSandboxed("), 0u) << "cancelled";
  EXPECT_EQ(Calls("ReportFeatureUsage("), 0u);
  ASSERT_EQ(comctl::RecordedFileDialogs().size(), 1u);
  const comctl::FileDialogRequest& request = comctl::RecordedFileDialogs()[0];
  // Masking checks just the required bits, so the dialog may set further flags.
  EXPECT_EQ(request.flags & 0x0200180Cu, 0x0200180Cu);
  EXPECT_EQ(request.defaultExtension, u"exe");
  ASSERT_EQ(request.filter.size(), 2u);
  EXPECT_EQ(request.filter[0].second, u"*.exe");

  comctl::ScriptFileDialogChoice({{u"C:\\Tools\\tool.exe"}});
  Command(page, u"run_virtualized_proc");
  const std::string journal = engine_.Journal();
  // The text stops before the result, so the outcome of the start is left open. The next search
  // begins at this position, which proves that the usage is reported after the start and not
  // before it.
  const size_t run = journal.find("RunSandboxed(0, C:\\Tools\\tool.exe, 1) -> ");
  ASSERT_NE(run, std::string::npos);
  EXPECT_NE(journal.find("ReportFeatureUsage(4, (null), 0) -> 0", run), std::string::npos);
}

}  // namespace
