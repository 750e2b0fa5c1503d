// The tracker over the simulated engine, on the manual clock: a window of the test's thread stands for the
// tray window, and the application records the commands the tracker queues.

#include "scan/RunningScanTracker.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "app/tests/SimulatedEngineTest.h"
#include "com/ComInit.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "mfc/CWnd.h"
#include "notify/core/ZmToasterManager.h"
#include "scan/ScanTasks.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "shell/ShellObjects.h"
#include "suite/settings/Settings.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/OsFacts.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Follows scans from start to end through the tracker: Refresh looks for a running scan and
// notices when one has ended, and Tick carries the progress to the toaster, the taskbar button or
// the next smart-scan stage. The tests start and stop tasks in the simulated engine, set the
// windows through RecordingWindows, and then check the queued commands, toasters and posted
// messages. Most call Refresh and Tick themselves; TickTimers instead lets the tracker's own timer
// fire. The current smart scan and the full-screen setting are shared by the process, so TearDown
// resets them.
constexpr const char16_t* kFolderTask = u"{C6156735-F7A2-4387-94A7-0479004A7310}";
constexpr const char16_t* kOtherTask = u"{00000000-0000-4000-8000-000000000001}";
constexpr const char16_t* kTaskImageUrl = u"zemrocfg://zemro5/***TaskGUID***/TaskImage";

// The application as the tracker sees it, with the commands it queued.
class TrackerApp final : public apptest::OfflineContext, public apptest::OfflineServices {
 public:
  IZemroCore* Core() const override { return core; }
  IZemroLog* Log() const override { return log; }

  // Null until SetUp has loaded the engine; the tracker is built earlier and has to fetch them
  // when it needs them.
  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
};

// The windows and the toaster the tracker watches, as the test sets them, with the toasters it asked for.
class RecordingWindows final : public ScanTrackerWindows {
 public:
  MainWindowView MainWindow() override { return mainWindow; }
  bool IsSmartScanRunning() override {
    // Holding the shared pointer keeps the run alive while its state is read, even if it is
    // replaced meanwhile.
    const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
    // The flag lets a test claim a running smart scan without building one; otherwise the current
    // run counts while its state is scanning.
    return smartScanRunning || (run && run->runState == kSmartScanScanning);
  }
  HWND ExplorerScanWindow() override { return explorerWindow; }
  HWND ProgressToaster() override { return toaster; }
  // Counts the request and leaves the handle set, so the window stays the test's to destroy.
  void CloseProgressToaster() override { ++toasterCloses; }
  void ShowProgressToaster(const std::u16string& title, const std::u16string& task) override {
    // Joins title and task into one string, so that a single comparison covers both.
    toasters.push_back(title + u" for " + task);
  }

  HWND explorerWindow = nullptr;
  MainWindowView mainWindow;
  bool smartScanRunning = false;
  HWND toaster = nullptr;
  int toasterCloses = 0;
  std::vector<std::u16string> toasters;
};

// Makes a top-level window that the caller must destroy. Without WS_VISIBLE it stays hidden, which
// matters where real visibility decides about the taskbar. Each call registers the class again;
// the result is ignored because the first registration is enough.
HWND MakeWindow(DWORD style = 0) {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmRunningScanTrackerTest";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, u"ZmRunningScanTrackerTest", u"", style, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class RunningScanTrackerTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    ASSERT_EQ(
        kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                   (std::u16string(kQuickScanTaskId) + u";" + kFolderTask + u";" + kOtherTask).c_str()),
        0u);
    app_.core = engine_.core();
    app_.log = engine_.log();
    trayWindow_ = MakeWindow();
    // Lends the handle to the CWnd; TearDown detaches it before destroying the window, so the
    // handle is not destroyed twice.
    timerWindow_.Attach(trayWindow_);
    mainWindow_ = MakeWindow();
    // The view says visible although the window behind it was made hidden. Page and toaster
    // decisions go by the view, while the taskbar tests depend on the window itself.
    host_.mainWindow = {.exists = true, .window = mainWindow_, .visible = true, .page = u"page_home"};
  }
  void TearDown() override {
    // The tracker goes first, while its timer window and the engine it reads are still there.
    tracker_.reset();
    ReplaceCurrentSmartScan(nullptr);
    suite::util::ResetUtil();
    timerWindow_.Detach();
    DestroyWindow(trayWindow_);
    DestroyWindow(mainWindow_);
    SimulatedEngineTest::TearDown();
  }

  IZemroCore& core() { return *engine_.core(); }
  // Runs the timers that are due on the manual clock.
  void TickTimers(uint64_t milliseconds) {
    clock_.Advance(milliseconds);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  std::u16string DefaultScan() {
    // Zeroed beforehand, so a failed read gives an empty string.
    char16_t task[kTaskGuidSize] = {};
    core().GetUIString(u"default_scan", task, kTaskGuidSize);
    return task;
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HWND trayWindow_ = nullptr;
  HWND mainWindow_ = nullptr;
  Zm5_EngineInterfaces engine_;
  TrackerApp app_;
  CWnd timerWindow_;
  ZmToasterManager toasters_;
  RecordingWindows host_;
  ScanTrackerHost parts_{app_, app_, timerWindow_, toasters_, host_};
  // Declared last because it is built from parts_, which in turn refers to the members above it.
  std::unique_ptr<RunningScanTracker> tracker_ = std::make_unique<RunningScanTracker>(parts_);
};

TEST_F(RunningScanTrackerTest, NothingRunningAnswersNoTaskAndKeepsNoTimer) {
  EXPECT_EQ(tracker_->Refresh(), u"");
  EXPECT_FALSE(tracker_->IsTimerRunning());
  ASSERT_EQ(core().StartTask(kFolderTask, 0), 0u);
  // The run starts and ends between two looks, so the tracker never had it as its task and opens
  // no page for it.
  ASSERT_EQ(core().StopTask(kFolderTask, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), u"") << "a canceled run is not active";
  EXPECT_TRUE(app_.postedCommands.empty()) << "no scan was seen running";
}

TEST_F(RunningScanTrackerTest, ARunningTaskIsAnsweredAndKeepsTheTimer) {
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), kOtherTask);
  EXPECT_EQ(tracker_->TrackedTask(), kOtherTask);
  EXPECT_TRUE(tracker_->IsTimerRunning());
  EXPECT_EQ(tracker_->Refresh(), kOtherTask);
  TickTimers(RunningScanTracker::kTimerPeriodMs);
  EXPECT_TRUE(tracker_->IsTimerRunning()) << "the timer's own look finds it still running";
  EXPECT_TRUE(app_.postedCommands.empty());
}

TEST_F(RunningScanTrackerTest, WithoutATimerWindowTheScanIsStillFollowed) {
  // Without a window the timer cannot start, so the end of the scan is found by the next explicit
  // Refresh instead.
  timerWindow_.Detach();
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), kOtherTask);
  EXPECT_FALSE(tracker_->IsTimerRunning());
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), u"");
  EXPECT_EQ(app_.postedCommands, std::vector<std::u16string>{u"load_page:page_scan"});
}

TEST_F(RunningScanTrackerTest, TheEndOfATaskOpensTheScanPageOnceWithItAsDefault) {
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  // No Refresh is called after the stop: the timer's own look has to find the end, queue the page
  // and then stop the timer.
  TickTimers(RunningScanTracker::kTimerPeriodMs);
  EXPECT_EQ(app_.postedCommands, std::vector<std::u16string>{u"load_page:page_scan"});
  EXPECT_EQ(DefaultScan(), kOtherTask);
  EXPECT_FALSE(tracker_->IsTimerRunning());
  EXPECT_EQ(tracker_->TrackedTask(), u"");
  // With the tracked task already cleared, neither another look nor another period may queue the
  // page again.
  EXPECT_EQ(tracker_->Refresh(), u"");
  TickTimers(RunningScanTracker::kTimerPeriodMs);
  EXPECT_EQ(app_.postedCommands.size(), 1u) << "the page is opened once";
}

// The scan page opens for an ordinary or folder scan when a main window exists and is not on that
// page yet. Nothing opens when the page is already loaded, even in a hidden window, when there is
// no main window, or for explorer, screen-saver and quick scans.
TEST_F(RunningScanTrackerTest, WhatTheEndOfAScanOpens) {
  struct Row {
    const char16_t* task;
    const char16_t* image;
    ScanTrackerWindows::MainWindowView mainWindow;
    std::vector<std::u16string> commands;
  };
  const ScanTrackerWindows::MainWindowView hidden{.exists = true, .visible = false, .page = u"page_home"};
  const ScanTrackerWindows::MainWindowView onScanPage{.exists = true, .visible = false, .page = u"page_scan"};
  const Row rows[] = {
      {kOtherTask, u"", hidden, {u"load_page:page_scan"}},
      {kOtherTask, u"", onScanPage, {}},
      {kOtherTask, u"", {}, {}},
      {kOtherTask, u"menu", hidden, {}},
      {kOtherTask, u"screensaver", hidden, {}},
      {kQuickScanTaskId, u"quick", hidden, {}},
      {kFolderTask, u"folder", hidden, {u"load_page:page_scan"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    app_.postedCommands.clear();
    host_.mainWindow = row.mainWindow;
    // Written in every row because the engine keeps it: the menu image of one row would otherwise
    // still apply to a later one.
    ASSERT_EQ(core().SetTaskPropertyString(row.task, kTaskImageUrl, row.image), 0u);
    ASSERT_EQ(core().StartTask(row.task, 0), 0u);
    EXPECT_EQ(tracker_->Refresh(), row.task);
    ASSERT_EQ(core().StopTask(row.task, 0), 0u);
    // Besides finding the end, this leaves the tracker without a task, so the next row starts
    // fresh on the same tracker.
    EXPECT_EQ(tracker_->Refresh(), u"");
    EXPECT_EQ(app_.postedCommands, row.commands);
  }
}

TEST_F(RunningScanTrackerTest, TheRunningTasksKindIsRecorded) {
  ASSERT_EQ(core().SetTaskPropertyString(kOtherTask, kTaskImageUrl, u"menu"), 0u);
  ASSERT_EQ(core().SetTaskPropertyInt(kOtherTask, u"zemrocfg://zemro5/***TaskGUID***/ServerTask", 1), 0u);
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  // The kind is a set of independent flags: a menu image together with the server property sets
  // two of them at once.
  EXPECT_TRUE(tracker_->Kind().explorer);
  EXPECT_TRUE(tracker_->Kind().server);
  EXPECT_FALSE(tracker_->Kind().screenSaver);
  EXPECT_FALSE(tracker_->Kind().quickScan);
  // One task is swapped for another without a look in between, so a single Refresh must both drop
  // the old explorer flag and set the quick-scan one.
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  ASSERT_EQ(core().StartTask(kQuickScanTaskId, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), kQuickScanTaskId);
  EXPECT_TRUE(tracker_->Kind().quickScan);
  EXPECT_FALSE(tracker_->Kind().explorer);
}

// Only a visible smart-scan page keeps the page from being opened. A hidden window or no main
// window at all still leads to the command, unlike the end of an engine task, which opens nothing
// without a main window.
TEST_F(RunningScanTrackerTest, TheEndOfASmartScanOpensItsPageUnlessItIsShown) {
  struct Row {
    ScanTrackerWindows::MainWindowView mainWindow;
    bool opens;
  };
  const Row rows[] = {
      {{.exists = true, .visible = true, .page = u"page_smart_scan"}, false},
      {{.exists = true, .visible = false, .page = u"page_smart_scan"}, true},
      {{.exists = true, .visible = true, .page = u"page_scan"}, true},
      {{}, true},
  };
  for (const Row& row : rows) {
    app_.postedCommands.clear();
    host_.mainWindow = row.mainWindow;
    host_.smartScanRunning = true;
    // The answer names engine tasks, so it is empty here although the kind is set and the timer
    // runs.
    EXPECT_EQ(tracker_->Refresh(), u"") << "the smart scan is no engine task";
    EXPECT_TRUE(tracker_->Kind().smartScan);
    EXPECT_TRUE(tracker_->IsTimerRunning());
    host_.smartScanRunning = false;
    tracker_->Refresh();
    EXPECT_EQ(app_.postedCommands,
              row.opens ? std::vector<std::u16string>{u"load_page:page_smart_scan"} : std::vector<std::u16string>{});
    EXPECT_FALSE(tracker_->IsTimerRunning());
  }
}

TEST_F(RunningScanTrackerTest, AFailingEnumerationFindsNothingAndClosesIt) {
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  InjectFailure("FindFirstTask", ERROR_ACCESS_DENIED);
  EXPECT_EQ(tracker_->Refresh(), u"");
  // The enumeration is closed even though its first step failed.
  EXPECT_NE(Journal().find("FindTaskClose("), std::string::npos);
  // One failure for each of the three tasks listed in SetUp. The first Refresh uses up all three
  // and finds nothing; the second asks without failures and finds the running task.
  for (int task = 0; task < 3; ++task) {
    InjectFailure("FindFirstTaskSessionEx", ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(tracker_->Refresh(), u"") << "a failed session query counts as no active session";
  EXPECT_EQ(tracker_->Refresh(), kOtherTask);
}

// Adds COM and the recorded taskbar state for tests that use the taskbar list. The base TearDown
// has to run before CoUninitialize, because it destroys the tracker, and the list is a COM object
// that must not be used after COM has been closed.
class TaskbarTest : public RunningScanTrackerTest {
 protected:
  void SetUp() override {
    RunningScanTrackerTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    shell::ClearTaskbarProgress();
  }
  void TearDown() override {
    RunningScanTrackerTest::TearDown();
    CoUninitialize();
  }

  shell::ShellObjects objects_;
};

TEST_F(TaskbarTest, TheTaskbarListIsMadeOnceOnWindows7OrLater) {
  {
    win32::OsFacts vista;
    vista.majorVersion = 6;
    vista.minorVersion = 0;
    const win32::ScopedOsFacts facts(vista);
    // Version 6.0 gets no list, while 6.1 below does; the call can be repeated later on the same
    // tracker.
    tracker_->CreateTaskbarList();
    EXPECT_EQ(tracker_->TaskbarList(), nullptr);
  }
  win32::OsFacts seven;
  seven.majorVersion = 6;
  seven.minorVersion = 1;
  const win32::ScopedOsFacts facts(seven);
  tracker_->CreateTaskbarList();
  ITaskbarList3* made = tracker_->TaskbarList();
  ASSERT_NE(made, nullptr);
  // A second call must keep the existing list, which the unchanged pointer shows.
  tracker_->CreateTaskbarList();
  EXPECT_EQ(tracker_->TaskbarList(), made);
}

TEST_F(TaskbarTest, TheMainWindowsButtonShowsProgressWhileAScanRuns) {
  tracker_->CreateTaskbarList();
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  // Checked with ASSERT because the next line dereferences the record, which is empty for a window
  // that was never given progress.
  ASSERT_TRUE(shell::RecordedTaskbarProgress(mainWindow_));
  EXPECT_EQ(shell::RecordedTaskbarProgress(mainWindow_)->state, TBPF_NORMAL);
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  EXPECT_EQ(shell::RecordedTaskbarProgress(mainWindow_)->state, TBPF_NOPROGRESS);
}

TEST_F(TaskbarTest, AFailedCreationLeavesTheButtonAlone) {
  // Makes the creation fail, after which the scan must be tracked as usual, just without any
  // taskbar record.
  objects_.FailTaskbarListCreation(E_NOINTERFACE);
  tracker_->CreateTaskbarList();
  EXPECT_EQ(tracker_->TaskbarList(), nullptr);
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  EXPECT_EQ(tracker_->Refresh(), kOtherTask);
  EXPECT_FALSE(shell::RecordedTaskbarProgress(mainWindow_));
}

// The messages the tracker posted to the window, as (code, value) pairs of WM_APP.
std::vector<std::pair<WPARAM, LPARAM>> TakePostedProgress(HWND window) {
  std::vector<std::pair<WPARAM, LPARAM>> posted;
  MSG message{};
  // Takes the messages out of the queue, so each check sees what came since the last one. The
  // range is WM_APP alone, which leaves timer messages waiting.
  while (PeekMessageW(&message, window, WM_APP, WM_APP, PM_REMOVE)) {
    posted.emplace_back(message.wParam, message.lParam);
  }
  return posted;
}

// An ordinary scan gets a toaster when the main window exists but is hidden; a quick scan gets one
// even while it is shown. Explorer, screen-saver and server scans get none, and neither does any
// scan in silent mode, under a full-screen program or without a main window.
TEST_F(RunningScanTrackerTest, WhoGetsAProgressToaster) {
  struct Row {
    const char* name;
    const char16_t* task;
    const char16_t* image;
    int32_t server;
    bool mainWindowExists;
    bool mainWindowVisible;
    int32_t silent;
    bool fullscreen;
    bool shown;
  };
  const Row rows[] = {
      {"main window hidden", kOtherTask, u"", 0, true, false, 0, false, true},
      {"main window shown", kOtherTask, u"", 0, true, true, 0, false, false},
      {"quick scan, main window shown", kQuickScanTaskId, u"quick", 0, true, true, 0, false, true},
      {"explorer scan", kOtherTask, u"menu", 0, true, false, 0, false, false},
      {"screen-saver scan", kOtherTask, u"screensaver", 0, true, false, 0, false, false},
      {"server task", kOtherTask, u"", 1, true, false, 0, false, false},
      {"silent mode", kOtherTask, u"", 0, true, false, 1, false, false},
      {"full-screen program", kOtherTask, u"", 0, true, false, 0, true, false},
      {"no main window", kOtherTask, u"", 0, false, false, 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host_.toasters.clear();
    host_.mainWindow = {
        .exists = row.mainWindowExists, .window = mainWindow_, .visible = row.mainWindowVisible, .page = u""};
    // Set anew in each row like the silent mode, since both live outside the tracker and would
    // carry over.
    suite::util::SetFullscreenAppRunning(row.fullscreen);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/SilentMode", row.silent), 0u);
    ASSERT_EQ(core().SetTaskPropertyString(row.task, kTaskImageUrl, row.image), 0u);
    ASSERT_EQ(core().SetTaskPropertyInt(row.task, u"zemrocfg://zemro5/***TaskGUID***/ServerTask", row.server), 0u);
    // The label contains markup characters on purpose: the toaster's title must arrive escaped,
    // with &lt;, &gt;, &amp; and &quot; in their place.
    ASSERT_EQ(core().SetTaskPropertyString(row.task, u"zemrocfg://zemro5/***TaskGUID***/Label", u"<Mine> & \"his\""),
              0u);
    ASSERT_EQ(core().StartTask(row.task, 0), 0u);
    tracker_->Refresh();
    // Exactly one period passes, so one tick can ask for one toaster. The host's toaster handle
    // stays null, and further ticks might ask again.
    TickTimers(RunningScanTracker::kTimerPeriodMs);
    EXPECT_EQ(host_.toasters, row.shown ? std::vector<std::u16string>{u"&lt;Mine&gt; &amp; &quot;his&quot; for " +
                                                                      std::u16string(row.task)}
                                        : std::vector<std::u16string>{});
    // Ends the run and lets the tracker see it, so that the next row can start the same task.
    ASSERT_EQ(core().StopTask(row.task, 0), 0u);
    tracker_->Refresh();
  }
}

TEST_F(RunningScanTrackerTest, AToasterClosedByItsButtonIsNotMadeAgainBeforeTheNextRefresh) {
  host_.mainWindow.visible = false;
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  tracker_->Tick();
  ASSERT_EQ(host_.toasters.size(), 1u);
  // Stands for the user's click on close. Ticks respect the cleared flag, so the count stays at 1;
  // the following Refresh sets it again and the next tick makes the second toaster.
  toasters_.scanProgressAllowed = false;
  tracker_->Tick();
  tracker_->Tick();
  EXPECT_EQ(host_.toasters.size(), 1u) << "the user closed it";
  tracker_->Refresh();
  tracker_->Tick();
  EXPECT_EQ(host_.toasters.size(), 2u);
}

TEST_F(RunningScanTrackerTest, AnOpenToasterFollowsThePercentAndHearsHowTheScanEnded) {
  // Ties the engine to the manual clock, so the percent changes when the test advances it and not
  // before.
  ShareClock();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:1;40;a|1000:5;100;"), 0u);
  const HWND toaster = MakeWindow(WS_VISIBLE);
  host_.toaster = toaster;
  host_.mainWindow.visible = false;
  // Copied into an LPARAM first so that it fits the braced pairs below without a narrowing
  // conversion.
  const LPARAM stopped = RunningScanTracker::kToasterStopped;
  using Posted = std::vector<std::pair<WPARAM, LPARAM>>;

  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  tracker_->Tick();
  EXPECT_EQ(TakePostedProgress(toaster), (Posted{{15, 40}}));
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  // The stop is noticed by Refresh, which posts the stopped value in place of a percent, so the
  // toaster can tell a stopped scan from one that is done.
  tracker_->Refresh();
  EXPECT_EQ(TakePostedProgress(toaster), (Posted{{15, stopped}})) << "stopped at 40 %";

  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  clock_.Advance(1000);
  tracker_->Tick();
  tracker_->Refresh();
  // Two messages with 100: one from the tick that reads the percent at 1000 ms, one from the
  // Refresh that finds the scan complete.
  EXPECT_EQ(TakePostedProgress(toaster), (Posted{{15, 100}, {15, 100}})) << "done";
  EXPECT_TRUE(host_.toasters.empty()) << "the open one was used";
  DestroyWindow(toaster);
}

TEST_F(RunningScanTrackerTest, AToasterNoLongerWantedIsClosed) {
  const HWND toaster = MakeWindow(WS_VISIBLE);
  // The toaster is open while the main window is visible, a combination in which an ordinary scan
  // wants none. One tick asks for one close and posts no progress to it.
  host_.toaster = toaster;
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  tracker_->Tick();
  EXPECT_EQ(host_.toasterCloses, 1) << "the main window is shown";
  EXPECT_TRUE(TakePostedProgress(toaster).empty());
  DestroyWindow(toaster);
}

// Two ticks at 100 % change nothing; the third triggers a fresh look. The permission flag serves
// as the probe: it is cleared by the test and is true again after the third tick.
TEST_F(RunningScanTrackerTest, AScanThatStaysAt100ForThreeTicksIsLookedAtAgain) {
  ShareClock();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:1;100;"), 0u);
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  // A refresh gives the toaster manager's permission back; nothing else does.
  toasters_.scanProgressAllowed = false;
  tracker_->Tick();
  tracker_->Tick();
  EXPECT_FALSE(toasters_.scanProgressAllowed);
  tracker_->Tick();
  EXPECT_TRUE(toasters_.scanProgressAllowed);
  EXPECT_EQ(tracker_->LastPercent(), 100);
}

// A stage whose state the test sets; it records its starts.
class SteppedStage final : public SmartScanComponent {
 public:
  // The counter belongs to the test and has to outlive the stage; both stages of a run share it.
  SteppedStage(std::u16string name, int* starts) : name_(std::move(name)), starts_(starts) {}

  int32_t Init() override { return 0; }
  int32_t Start() override {
    ++*starts_;
    return 0;
  }
  int32_t Stop() override { return 0; }
  int32_t Pause() override { return 0; }
  int32_t Resume() override { return 0; }
  int32_t GetStatus(SmartScanStatus& status) override {
    status.state = state;
    // State 5 reports 100 %, and any other state reports 50 %.
    status.percent = state == 5 ? 100 : 50;
    return 0;
  }
  std::u16string GetResultPage() override { return {}; }
  UINT GetTitleId() override { return 0; }
  int32_t GetResolveState() override { return 0; }
  int32_t IsClean() override { return 1; }
  std::u16string GetResolveText() override { return {}; }
  std::u16string GetScanText() override { return {}; }
  const char16_t* GetName() override { return name_.c_str(); }
  void Resolve(const char16_t*) override {}

  // Begins as a stage still at work; a test finishes it by writing 5.
  int32_t state = 1;

 private:
  std::u16string name_;
  int* starts_;
};

// The tracker moves the run on when the smart-scan page is not in view, either because the window
// is hidden or because another page is shown. With the page visible it only watches, since the
// page does the driving.
TEST_F(RunningScanTrackerTest, ASmartScanWithItsPageHiddenIsDrivenFromStageToStage) {
  struct Row {
    ScanTrackerWindows::MainWindowView mainWindow;
    bool driven;
  };
  const Row rows[] = {
      {{.exists = true, .visible = false, .page = u"page_smart_scan"}, true},
      {{.exists = true, .visible = true, .page = u"page_home"}, true},
      {{.exists = true, .visible = true, .page = u"page_smart_scan"}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    app_.postedCommands.clear();
    host_.mainWindow = row.mainWindow;
    int starts = 0;
    // The test keeps its own shared pointers, so it can change a stage's state after the run has
    // taken it.
    auto first = std::make_shared<SteppedStage>(u"first", &starts);
    auto second = std::make_shared<SteppedStage>(u"second", &starts);
    auto run = std::make_unique<SmartScanSharedState>();
    run->AddComponent(50, first);
    run->AddComponent(50, second);
    // Makes the first stage current without starting it, so the count of starts is still 0 after
    // the first tick.
    run->NextStage();
    ReplaceCurrentSmartScan(std::move(run));
    tracker_->Refresh();
    ASSERT_TRUE(tracker_->Kind().smartScan);
    tracker_->Tick();
    EXPECT_EQ(starts, 0) << "the first stage still runs";
    first->state = 5;
    // The first stage is now finished: in a driven row this tick starts the second one, giving 1
    // start, otherwise the count stays 0.
    tracker_->Tick();
    EXPECT_EQ(starts, row.driven ? 1 : 0);
    second->state = 5;
    // With the second stage finished too, a driven run goes to its report state, the timer stops
    // and the smart-scan page is queued.
    tracker_->Tick();
    if (!row.driven) {
      EXPECT_TRUE(tracker_->IsTimerRunning()) << "its page drives it";
      EXPECT_EQ(CurrentSmartScan().load()->runState, kSmartScanScanning);
      continue;
    }
    EXPECT_EQ(CurrentSmartScan().load()->runState, kSmartScanScanReport);
    EXPECT_EQ(tracker_->LastPercent(), 100);
    EXPECT_FALSE(tracker_->IsTimerRunning());
    EXPECT_EQ(app_.postedCommands, std::vector<std::u16string>{u"load_page:page_smart_scan"});
  }
}

TEST_F(TaskbarTest, AnExplorerScansProgressShowsOnTheExplorerScanWindow) {
  const HWND explorerWindow = MakeWindow(WS_VISIBLE);
  // Set before the scan starts, so an explorer scan finds its own window and the main window gets
  // no progress record at all.
  host_.explorerWindow = explorerWindow;
  tracker_->CreateTaskbarList();
  ASSERT_EQ(core().SetTaskPropertyString(kOtherTask, kTaskImageUrl, u"menu"), 0u);
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  tracker_->UpdateProgress(30);
  ASSERT_TRUE(shell::RecordedTaskbarProgress(explorerWindow));
  EXPECT_EQ(shell::RecordedTaskbarProgress(explorerWindow)->state, TBPF_NORMAL);
  EXPECT_EQ(shell::RecordedTaskbarProgress(explorerWindow)->completed, 30u);
  EXPECT_FALSE(shell::RecordedTaskbarProgress(mainWindow_));
  DestroyWindow(explorerWindow);
}

// The button of a hidden window keeps the value 0 when 30 comes in. Once the view points to a
// visible window, the next update records 40 there, so the window is asked for on each update and
// not remembered from the start of the scan.
TEST_F(TaskbarTest, AHiddenWindowsButtonGetsNoValue) {
  tracker_->CreateTaskbarList();
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  tracker_->Refresh();
  tracker_->UpdateProgress(30);
  EXPECT_EQ(shell::RecordedTaskbarProgress(mainWindow_)->completed, 0u) << "the test's main window is not shown";
  const HWND shown = MakeWindow(WS_VISIBLE);
  host_.mainWindow.window = shown;
  tracker_->UpdateProgress(40);
  ASSERT_TRUE(shell::RecordedTaskbarProgress(shown));
  EXPECT_EQ(shell::RecordedTaskbarProgress(shown)->completed, 40u);
  DestroyWindow(shown);
}

}  // namespace
