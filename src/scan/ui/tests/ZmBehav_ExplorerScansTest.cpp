// The explorer-scan page over the simulated engine with the program's own page pool: which temporary tasks it
// lists and for how long, its unguarded pause and resume, the results request it posts to its window, and a
// refresh timer of its own per page.

#include "scan/ui/ZmBehav_ExplorerScans.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/testing/GateAnsweringApp.h"
#include "pages/testing/PageTest.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ZmDlg_ExplorerScan.h"
#include "scan/ui/tests/RecordingPageHost.h"
#include "suite/util/UtilControl.h"

namespace {

// Fills the simulated engine with four scan tasks that differ in whether they are temporary,
// running or already seen active, and checks which of them the explorer-scan page lists. The
// page's boxes are read through the behaviour, and commands are given to it with a button from a
// task's caption, which tells it the task. The set of tasks seen active belongs to the process and
// not to the page, so the fixture clears it before and after each test.
constexpr char16_t kRunning[] = u"{00000000-0000-4000-8000-00000000000A}";
constexpr char16_t kFinished[] = u"{00000000-0000-4000-8000-00000000000B}";
constexpr char16_t kSeen[] = u"{00000000-0000-4000-8000-00000000000C}";
// Never marked temporary, so it must stay off the page although the engine lists it.
constexpr char16_t kLasting[] = u"{00000000-0000-4000-8000-00000000000D}";
constexpr char kPage[] = "<div id='s_boxes_ctnr' style='behavior: ZmBehav_ExplorerScans'></div>";

class ZmBehav_ExplorerScansTest : public pagetest::PageTest<pagetest::GateAnsweringApp> {
 protected:
  ZmBehav_ExplorerScansTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    UseEnglish(packed);
    // The module is copied into the program folder first, because the next line loads it by its
    // bare name.
    std::filesystem::copy_file(packed / "CommonRes.dll", prefix_.ProgramFolder() / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    ConnectEngine(pagetest::kLog);
    // The engine has to be connected by now, since the application and the page host are both
    // given its core here.
    app_.engineCore = app_.core;
    host_.core = app_.core;
    host_.log = app_.log;
    host_.pool.LoadPool();
    // One behaviour object serves every element that names it in its style, so its state is kept
    // per element.
    auto behavior = std::make_unique<ZmBehav_ExplorerScans>(app_, host_);
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    suite::util::ResetUtil();
    SeenActiveTasks().clear();
    // The engine's whole task list, joined by semicolons. "boottime" is an entry that is not a
    // temporary scan and is not expected on the page.
    SetText(u"zemrocfg://enginesim/State/ScanTasks",
            std::u16string(kRunning) + u";" + kFinished + u";" + kSeen + u";" + kLasting + u";boottime");
    for (const char16_t* task : {kRunning, kFinished, kSeen}) {
      EXPECT_EQ(core().SetTaskPropertyInt(task, settings_keys::kTaskTemporaryTask, 1), 0u);
      // The shell's scans carry the menu's image, whose boxes are never hidden.
      EXPECT_EQ(core().SetTaskPropertyString(task, settings_keys::kTaskImage, u"menu"), 0u);
    }
    // The second field tells the scan's state: 1 while this one runs, and 5 once a scan has
    // stopped, as in the two lines below.
    SetText(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kRunning, u"5;1;40;0;C:\\Users");
    SetText(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kFinished, u"6;5;100;0;C:\\Users");
    SetText(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kSeen, u"7;5;100;0;C:\\Users");
    // Stands in for an earlier moment when this process saw the task running. It is the only
    // difference between this task and kFinished.
    SeenActiveTasks().insert(kSeen);
  }
  ~ZmBehav_ExplorerScansTest() override {
    // The window goes first, while the common module its page draws on is still loaded.
    DestroyWindow(window_.GetHwnd());
    htmlui::ResourceModules().common.Free();
    SeenActiveTasks().clear();
    suite::util::ResetUtil();
  }

  IZemroCore& core() const { return engine_.Core(); }
  void SetText(const std::u16string& url, const std::u16string& text) const {
    ASSERT_EQ(core().SetPropertyString(url.c_str(), text.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  HELEMENT PageElement() const { return Find("#s_boxes_ctnr"); }
  // Reads the tasks from the page's box objects, in their order, and not from the markup, which
  // the first test counts separately.
  std::vector<std::u16string> ListedTasks() {
    std::vector<std::u16string> tasks;
    for (const std::unique_ptr<CTaskBox>& box : page_->BoxesOf(PageElement())) {
      tasks.push_back(box->Task());
    }
    return tasks;
  }
  // The caption carries the task's id as an attribute, and its first child serves as the button a
  // user would press.
  HELEMENT ButtonOf(const char16_t* task) const {
    const std::string selector = "caption[taskID=\"" + crt::Utf16ToUtf8(task) + "\"]";
    return Find(selector.c_str()).child(0);
  }
  bool Journaled(const std::string& call) const { return engine_.Journal().find(call) != std::string::npos; }

  scantest::RecordingPageHost host_;
  ZmBehav_ExplorerScans* page_ = nullptr;
};

// A temporary task is listed while it runs, or once this process saw it active; a finished one never seen is not.
// Closing the window forgets what its boxes saw.
TEST_F(ZmBehav_ExplorerScansTest, ItListsTheTemporaryTasksSeenActive) {
  Show(kPage);
  EXPECT_EQ(ListedTasks(), (std::vector<std::u16string>{kRunning, kSeen}));
  EXPECT_EQ(Find("#s_boxes_ctnr").find_all("caption").size(), 2u);
  // Listing the running task is what recorded it as seen. That record keeps it on the page after
  // the next lines turn its state from 1 to 5.
  EXPECT_TRUE(SeenActiveTasks().contains(kRunning));
  SetText(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kRunning, u"5;5;100;0;C:\\Users");
  page_->OnChannelNotify(PageElement(), AppEvent::kTasksChanged);
  EXPECT_EQ(ListedTasks(), (std::vector<std::u16string>{kRunning, kSeen})) << "the stopped scan stays";
  DestroyWindow(window_.GetHwnd());
  EXPECT_FALSE(SeenActiveTasks().contains(kRunning));
  EXPECT_FALSE(SeenActiveTasks().contains(kSeen));
}

// The scans' password guards the scan page's pause, not the explorer window's.
TEST_F(ZmBehav_ExplorerScansTest, PauseAndResumeAskNoPassword) {
  ASSERT_EQ(core().SetPropertyString(u"zemrocfg://zemro5/Common/Password", u"secret"), 0u);
  ASSERT_EQ(core().SetPropertyInt(u"zemrocfg://zemro5/Common/PasswordEnabled", 1), 0u);
  ASSERT_EQ(core().SetPropertyInt(u"zemrocfg://zemro5/Common/PasswordScan", 1), 0u);
  // Any password prompt would be answered with a refusal, so a call in the journal proves that
  // none stood in the way.
  app_.promptVerb = u"no";
  Show(kPage);
  const std::string task = crt::Utf16ToUtf8(kRunning);
  const struct {
    const char16_t* word;
    std::string call;
  } rows[] = {
      {u"pause", "PauseTask(" + task}, {u"resume", "ResumeTask(" + task}, {u"pause_resume", "PauseTask(" + task}};
  for (const auto& row : rows) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.word));
    // Without this the first row's PauseTask would still be in the journal and satisfy the third
    // row.
    engine_.ClearJournal();
    EXPECT_TRUE(page_->OnCommand(row.word, PageElement(), ButtonOf(kRunning)));
    EXPECT_TRUE(Journaled(row.call));
  }
}

TEST_F(ZmBehav_ExplorerScansTest, ShowingResultsAsksTheWindowWithTheSessionAndTheCaption) {
  // A finished scan's results would otherwise ask first.
  host_.autoOpen = false;
  Show(kPage);
  const htmlayout::dom::element caption = Find("caption[taskID=\"{00000000-0000-4000-8000-00000000000A}\"]");
  ASSERT_TRUE(caption.is_valid());
  // The first box belongs to kRunning, the same task as the caption found above, because boxes
  // follow the engine's task order.
  const int32_t session = page_->BoxesOf(PageElement())[0]->Session();
  ASSERT_NE(session, 0);
  EXPECT_TRUE(page_->OnCommand(u"fix_now", PageElement(), caption.child(0)));
  MSG posted{};
  // The request is posted and not handled at once, so it can be taken from the queue here. It
  // names the caption by its element uid instead of by a pointer.
  ASSERT_TRUE(
      PeekMessageW(&posted, window_.GetHwnd(), WM_ZM_EXPLORER_SCAN_FINISHED, WM_ZM_EXPLORER_SCAN_FINISHED, PM_REMOVE));
  EXPECT_EQ(posted.wParam, static_cast<WPARAM>(session));
  EXPECT_EQ(posted.lParam, static_cast<LPARAM>(caption.get_element_uid()));
}

TEST_F(ZmBehav_ExplorerScansTest, EachPageKeepsItsOwnRefreshTimer) {
  Show(
      "<div id='first' style='behavior: ZmBehav_ExplorerScans'></div>"
      "<div id='second' style='behavior: ZmBehav_ExplorerScans'></div>");
  const HELEMENT first = Find("#first");
  const HELEMENT second = Find("#second");
  page_->StartRefreshTimer(first);
  page_->StartRefreshTimer(second);
  // Both elements share one behaviour object, so stopping by element must end only the first one's
  // timer.
  page_->StopRefreshTimer(first);
  EXPECT_FALSE(page_->IsRefreshTimerRunning(first));
  EXPECT_TRUE(page_->IsRefreshTimerRunning(second));
}

}  // namespace
