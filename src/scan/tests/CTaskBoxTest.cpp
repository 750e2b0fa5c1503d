// Task boxes on a small page over the simulated engine, whose scan runs follow the test's manual clock.

#include "scan/CTaskBox.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "hlengine/DomElement.h"
#include "hlengine/testing/TestPage.h"
#include "htmlui/elements/ElementHelpers.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/CBoottimeScankBox.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ScanElementHelpers.h"
#include "scan/ScanTasks.h"
#include "suite/settings/Settings.h"
#include "win32/Recorders.h"

namespace {

using hlengine::testing::TestPage;

// Checks how a task box turns the engine's scan state into markup: the boxes are built into a
// small HTML page, updated, and then read back through their attributes, texts and buttons.
// BoxHost gives a box its pool markup, engine and log and counts tracker refreshes, while
// RecordingOwner collects the finished scans. SetUp has to load the engine before it copies core
// and log into the host. SeenActiveTasks() is shared by the boxes and outlives them, so what one
// box saw decides what a later one shows, and the tests clear or seed it on purpose.
constexpr const char16_t* kTask = u"{00000000-0000-4000-8000-000000000001}";
constexpr const char16_t* kOtherTask = u"{00000000-0000-4000-8000-000000000002}";
constexpr const char* kPageMarkup = "<html><body><div id='page_scan'><div id='s_boxes_ctnr'></div></div></body></html>";

class BoxHost final : public TaskBoxHost, public RunningScanRefresh {
 public:
  ZmAppContext& Context() override { return context_; }
  // Answers false and leaves html untouched for an unknown id. An entry that exists but is empty
  // still answers true with an empty string, which the last test uses to build a box from nothing.
  bool PoolEntry(std::u16string_view id, std::string& html) override {
    const auto found = pool.find(std::u16string(id));
    if (found == pool.end()) {
      return false;
    }
    html = found->second;
    return true;
  }
  // The host is its own running-scan tracker, counting the refreshes.
  RunningScanRefresh& ScanTracker() override { return *this; }
  // The empty string says that no task is running; the box tests look at the count alone.
  std::u16string Refresh() override {
    ++trackerRefreshes;
    return {};
  }
  void AnnounceFocus(HWND) override {}
  bool IsBootTimeScanScheduled() override { return bootTimeScheduled; }

  // Borrowed from the fixture's engine and null until SetUp fills them in.
  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  // Each entry holds just the elements the tests look up. The template attribute on scanbox is
  // there so that a test can see it removed from the built box.
  std::map<std::u16string, std::string> pool = {
      {u"scanbox", "<caption template><div class='label'></div></caption>"},
      {u"scanbox_capt_ready", "<div class='label'></div><div class='comment'></div><div class='ready_mark'></div>"},
      {u"scanbox_capt_active",
       "<div class='label'></div><div class='status'></div><progress type='progress' max='100'></progress>"
       "<span class='percent'></span><div class='file'></div><span class='infected'></span>"
       "<button class='pause'></button><button class='resume'></button>"},
      {u"scanbox_capt_end",
       "<div class='label'></div><div class='status'></div><span class='infected'></span>"
       "<button class='pause'></button><button class='resume'></button>"},
      {u"scanbox_capt_boottime",
       "<div class='label'></div><div id='boottime_statusrow'></div><input type='checkbox' id='schedule_now'>"},
  };
  int trackerRefreshes = 0;
  bool bootTimeScheduled = false;

 private:
  // The engine and its log as the test set them.
  class EngineContext final : public apptest::OfflineContext {
   public:
    // Keeps a reference to the host instead of copies of the pointers, so a core or log set after
    // construction is seen on the next call.
    explicit EngineContext(const BoxHost& host) : host_(host) {}
    IZemroCore* Core() const override { return host_.core; }
    IZemroLog* Log() const override { return host_.log; }

   private:
    const BoxHost& host_;
  };

  // The host is still under construction when it is passed here, which works because the
  // constructor stores the reference without reading through it.
  EngineContext context_{*this};
};

class RecordingOwner final : public TaskBoxOwner {
 public:
  // Reads the status attribute at the moment of the call, so the recorded value also shows that
  // the caption had its final state before the owner was told.
  void OnScanFinished(HELEMENT, HELEMENT caption) override {
    finished.push_back(TestPage::Attribute(caption, "status"));
  }
  std::vector<std::u16string> finished;
};

class CTaskBoxTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    ShareClock();
    // The simulated engine takes its task list as one string with semicolons between the ids.
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                         (std::u16string(kTask) + u";" + kOtherTask).c_str()),
              0u);
    host_.core = engine_.core();
    host_.log = engine_.log();
    // Makes kTask the default scan, on which both the visibility of its box and the status
    // mirrored on the page element depend.
    SetDefault(kTask);
    // An entry left by an earlier test would turn an expected ready into complete.
    SeenActiveTasks().clear();
    win32::ClearRecorders();
  }
  void TearDown() override {
    SeenActiveTasks().clear();
    SimulatedEngineTest::TearDown();
  }

  IZemroCore& core() { return *engine_.core(); }
  // A failing ASSERT in these void helpers leaves the helper alone; the calling test records the
  // failure and runs on.
  void SetDefault(const char16_t* task) { ASSERT_EQ(core().SetUIString(u"default_scan", task), 0u); }
  void SetTimeline(const char16_t* timeline) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTaskTimeline", timeline), 0u);
  }
  HELEMENT PageElement() { return page_.Find(u"#page_scan"); }
  // A box built into the page.
  std::unique_ptr<CTaskBox> MakeBox(const char16_t* task, bool areasLabel = false) {
    auto box = std::make_unique<CTaskBox>(host_, task, false, areasLabel);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns the box.
    EXPECT_TRUE(BuildTaskBox(PageElement(), *box).is_valid());
    return box;
  }
  static std::u16string Text(const htmlayout::dom::element& caption, const char* selector) {
    const htmlayout::dom::element element = caption.find_first(selector);
    // The marker keeps a missing element apart from one that is there with an empty text.
    return element.is_valid() ? element.text() : u"<absent>";
  }
  static bool Enabled(const htmlayout::dom::element& caption, const char* selector) {
    const htmlayout::dom::element element = caption.find_first(selector);
    // A missing button counts as not enabled, so the ready caption, which has no buttons, gives
    // false for both.
    return element.is_valid() && (TestPage::State(element) & STATE_DISABLED) == 0;
  }

  // Declared before scopedClock_, which refers to it, so that it is also destroyed after it.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
  BoxHost host_;
  RecordingOwner owner_;
  TestPage page_{kPageMarkup};
};

// Sets each state directly, without an engine run, and compares the caption with one table row.
// The pause and resume buttons exist in both the active and the end markup, so false in those rows
// means the box disabled them: running leaves pause, paused leaves resume, and suspended, canceled
// and complete leave neither.
TEST_F(CTaskBoxTest, EachStateShowsItsCaptionAndMarks) {
  struct Row {
    int32_t state;
    const char* templateMark;
    const char16_t* status;
    bool active;
    // The two end states expect the language string followed by a comma and a space, since the
    // infected element comes right after the status in that markup.
    std::u16string statusText;
    bool seenActive;
    bool pauseEnabled;
    bool resumeEnabled;
    // Suspended is the one state here that asks the tracker to look again, once.
    int trackerRefreshes;
  };
  const Row rows[] = {
      {kScanTaskReady, ".ready_mark", u"ready", false, u"<absent>", false, false, false, 0},
      {kScanTaskRunning, "progress", u"running", true, htmlui::LanguageString(276), true, true, false, 0},
      {kScanTaskPaused, "progress", u"paused", true, htmlui::LanguageString(487), true, false, true, 0},
      {kScanTaskSuspended, "progress", u"suspend", true, htmlui::LanguageString(374), true, false, false, 1},
      {kScanTaskCanceled, ".infected", u"canceled", true, htmlui::LanguageString(496) + u", ", true, false, false, 0},
      {kScanTaskComplete, ".infected", u"complete", true, htmlui::LanguageString(277) + u", ", false, false, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "state " << row.state);
    host_.trackerRefreshes = 0;
    SeenActiveTasks().clear();
    // The end states leave the set as it was.
    if (row.seenActive && row.state == kScanTaskCanceled) {
      // The canceled row starts with the task in the set and must keep it, while the complete row
      // starts with an empty set and must not add it.
      SeenActiveTasks().insert(kTask);
    }
    std::unique_ptr<CTaskBox> box = MakeBox(kTask);
    box->SetState(row.state);
    const htmlayout::dom::element caption = box->Caption();
    EXPECT_TRUE(caption.find_first(row.templateMark).is_valid());
    EXPECT_EQ(TestPage::Attribute(caption, "status"), row.status);
    EXPECT_EQ(TestPage::Attribute(PageElement(), "status"), row.status) << "the default scan's status";
    EXPECT_EQ(TestPage::Attribute(caption, "active") != u"<absent>", row.active);
    EXPECT_EQ(Text(caption, ".status"), row.statusText);
    EXPECT_EQ(SeenActiveTasks().contains(kTask), row.seenActive);
    EXPECT_EQ(Enabled(caption, ".pause"), row.pauseEnabled);
    EXPECT_EQ(Enabled(caption, ".resume"), row.resumeEnabled);
    EXPECT_EQ(host_.trackerRefreshes, row.trackerRefreshes);
    EXPECT_EQ(box->LastState(), row.state);
    // The element keeps a pointer to its box, so it leaves the page before the box is destroyed at
    // the end of the iteration.
    RemoveTaskElement(caption);
  }
}

// The timeline reads as time, state, percent and file: running at 40 % from 0 ms, complete at 100
// % from 1000 ms. The clock moves to 1000 before the first update, so no box ever saw the run
// active and its end counts as ready, without a call to the owner.
TEST_F(CTaskBoxTest, AFinishedRunOfATaskNeverSeenActiveShowsReadyAlsoAfterARestart) {
  SetTimeline(u"0:1;40;a|1000:5;100;");
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  clock_.Advance(1000);
  for (int start = 0; start < 2; ++start) {
    std::unique_ptr<CTaskBox> box = MakeBox(kTask);
    EXPECT_FALSE(box->Update(PageElement(), false, &owner_));
    EXPECT_EQ(TestPage::Attribute(box->Caption(), "status"), u"ready");
    EXPECT_TRUE(owner_.finished.empty());
    RemoveTaskElement(box->Caption());
    // Emptying the set stands for the restart, since a new process remembers no active scans.
    SeenActiveTasks().clear();
  }
}

// Uses the same timeline as the test before, but the first update comes at 0 ms and sees the run
// at 40 %. That puts the task into the seen set, so the update at 1000 ms shows complete and tells
// the owner once.
TEST_F(CTaskBoxTest, AFinishedRunSeenActiveShowsCompleteAndTellsThePage) {
  SetTimeline(u"0:1;40;a|1000:5;100;");
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  std::unique_ptr<CTaskBox> box = MakeBox(kTask);
  EXPECT_TRUE(box->Update(PageElement(), false, &owner_));
  EXPECT_EQ(TestPage::Attribute(box->Caption(), "status"), u"running");
  EXPECT_EQ(TestPage::Attribute(box->Caption(), "percent"), u"40");
  clock_.Advance(1000);
  // Update answers whether the box still needs to be refreshed: true at 0 ms while the task runs,
  // false once it has ended.
  EXPECT_FALSE(box->Update(PageElement(), false, &owner_));
  EXPECT_EQ(TestPage::Attribute(box->Caption(), "status"), u"complete");
  EXPECT_EQ(owner_.finished, std::vector<std::u16string>{u"complete"});
}

// Even though the task is in the seen set, a fresh box whose first look finds a canceled run shows
// ready and takes the task out of the set. Setting the canceled state directly, as in the table
// test, leaves the set alone.
TEST_F(CTaskBoxTest, ARunCanceledBeforeTheFirstUpdateCountsAsReady) {
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  ASSERT_EQ(core().StopTask(kTask, 0), 0u);
  SeenActiveTasks().insert(kTask);
  std::unique_ptr<CTaskBox> box = MakeBox(kTask);
  EXPECT_FALSE(box->Update(PageElement(), false, &owner_));
  EXPECT_EQ(TestPage::Attribute(box->Caption(), "status"), u"ready");
  EXPECT_FALSE(SeenActiveTasks().contains(kTask));
  EXPECT_TRUE(owner_.finished.empty());
}

// The control's value needs the engine's own progress control, which the scan page's tests have.
TEST_F(CTaskBoxTest, OnePercentIsShownAsOne) {
  SetTimeline(u"0:1;1;C:\\Windows\\notepad.exe");
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  std::unique_ptr<CTaskBox> box = MakeBox(kTask);
  // Cleared after the box is built, so that the events counted below come from the update alone.
  win32::ClearRecorders();
  EXPECT_TRUE(box->Update(PageElement(), false, &owner_));
  const htmlayout::dom::element caption = box->Caption();
  // The engine's percent goes through unscaled: 1 in the timeline gives the attribute 1 and the
  // text 1%.
  EXPECT_EQ(TestPage::Attribute(caption, "percent"), u"1");
  EXPECT_EQ(Text(caption, ".percent"), u"1%");
  EXPECT_EQ(Text(caption, ".file"), u"C:\\Windows\\notepad.exe");
  const std::vector<win32::WinEventCall> events = win32::RecordedWinEvents();
  const auto isValueChange = [](const win32::WinEventCall& call) { return call.event == 0x800E; };
  // Has to be an ASSERT, because the next statement dereferences the found event and would read
  // past the end if there were none.
  ASSERT_EQ(std::count_if(events.begin(), events.end(), isValueChange), 1);
  EXPECT_EQ(std::find_if(events.begin(), events.end(), isValueChange)->objectId,
            static_cast<LONG>(caption.find_first("progress").get_element_uid()));
}

// The report path None stands for no report; a file path sets the has_report attribute. The task
// is never started, so Update answers false in both rows.
TEST_F(CTaskBoxTest, TheReportMarkFollowsTheTasksReport) {
  struct Row {
    const char16_t* report;
    bool marked;
  };
  for (const Row& row : {Row{u"None", false}, Row{u"C:\\report.txt", true}}) {
    SCOPED_TRACE(testing::Message() << "report " << (row.marked ? "set" : "none"));
    ASSERT_EQ(core().SetTaskPropertyString(kTask, u"zemrocfg://zemro5/***TaskGUID***/Report", row.report), 0u);
    std::unique_ptr<CTaskBox> box = MakeBox(kTask);
    EXPECT_FALSE(box->Update(PageElement(), false, &owner_));
    EXPECT_EQ(TestPage::Attribute(box->Caption(), "has_report") != u"<absent>", row.marked);
    RemoveTaskElement(box->Caption());
  }
}

// The other task runs but is not the default scan, so its box is hidden and Update answers false.
// Once its image is menu it counts as an explorer scan, and the same running task is shown and
// keeps the updates going.
TEST_F(CTaskBoxTest, OnlyTheDefaultScansBoxIsShownUnlessItIsAnExplorerScan) {
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  std::unique_ptr<CTaskBox> other = MakeBox(kOtherTask);
  EXPECT_FALSE(other->Update(PageElement(), false, &owner_));
  EXPECT_NE(TestPage::Attribute(other->Caption(), "hidden"), u"<absent>");
  EXPECT_EQ(TestPage::Attribute(other->Caption(), "status"), u"<absent>") << "a hidden box is not updated";
  RemoveTaskElement(other->Caption());

  ASSERT_EQ(core().SetTaskPropertyString(kOtherTask, u"zemrocfg://zemro5/***TaskGUID***/TaskImage", u"menu"), 0u);
  std::unique_ptr<CTaskBox> explorer = MakeBox(kOtherTask);
  EXPECT_TRUE(explorer->Update(PageElement(), false, &owner_));
  EXPECT_EQ(TestPage::Attribute(explorer->Caption(), "status"), u"running");
  EXPECT_EQ(TestPage::Attribute(explorer->Caption(), "hidden"), u"<absent>");
}

TEST_F(CTaskBoxTest, ABoxWithoutCaptionChangesNothing) {
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  // Never passed to BuildTaskBox, so it has no caption. Update still reports the running task, but
  // it records no state, does not mark the task as seen and leaves the page's status alone.
  CTaskBox box(host_, kTask, false, false);
  EXPECT_TRUE(box.Update(PageElement(), false, &owner_)) << "its task runs";
  EXPECT_EQ(box.LastState(), -1);
  EXPECT_FALSE(SeenActiveTasks().contains(kTask));
  EXPECT_EQ(TestPage::Attribute(PageElement(), "status"), u"<absent>");
}

TEST_F(CTaskBoxTest, TheBootTimeBoxNeverKeepsTheTimer) {
  // Makes the boot-time box the default scan, so that the false from Update does not come from a
  // hidden box.
  SetDefault(u"boottime");
  CBoottimeScankBox box(host_, true, false);
  ASSERT_TRUE(BuildTaskBox(PageElement(), box).is_valid());
  EXPECT_FALSE(box.Update(PageElement(), true, &owner_));
  EXPECT_EQ(TestPage::Attribute(box.Caption(), "taskID"), u"boottime");
  EXPECT_EQ(TestPage::Attribute(box.Caption(), "image"), u"boottime");
  EXPECT_TRUE(box.Caption().find_first("#boottime_statusrow").is_valid());
}

TEST_F(CTaskBoxTest, BuildingMarksThePredefinedScansAndAnEmptyPoolBoxClearsTheContainer) {
  ASSERT_EQ(core().SetTaskPropertyInt(kTask, u"zemrocfg://zemro5/***TaskGUID***/DefaultTask", 1), 0u);
  std::unique_ptr<CTaskBox> box = MakeBox(kTask);
  EXPECT_NE(TestPage::Attribute(box->Caption(), "predefined_scan"), u"<absent>");
  EXPECT_NE(TestPage::Attribute(box->Caption(), "special"), u"<absent>");
  EXPECT_EQ(TestPage::Attribute(box->Caption(), "template"), u"<absent>");
  // The built element leads back to the box object it was made for.
  EXPECT_EQ(GetElementObject(box->Caption()), box.get());
  std::unique_ptr<CTaskBox> other = MakeBox(kOtherTask);
  EXPECT_EQ(TestPage::Attribute(other->Caption(), "predefined_scan"), u"<absent>");
  // The entry stays in the pool with empty markup, so the lookup succeeds and the build fails
  // later. The container held two boxes by then, and the failed build leaves it with no children.
  host_.pool[u"scanbox"] = "";
  CTaskBox third(host_, kOtherTask, false, false);
  EXPECT_FALSE(BuildTaskBox(PageElement(), third).is_valid());
  EXPECT_EQ(htmlayout::dom::element(page_.Find(u"#s_boxes_ctnr")).children_count(), 0u);
}

}  // namespace
