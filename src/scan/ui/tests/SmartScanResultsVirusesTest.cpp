// The virus stage's result page in an HTML window over the simulated engine: the number of threats when it opens,
// and "resolve_all" resolving on the worker, whose end reaches the page as the stage's summary.

#include "scan/ui/SmartScanResultsViruses.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "mfc/CWnd.h"
#include "pages/testing/PageTest.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/ScanViruses.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "win32/MessageQueue.h"
#include "win32/Recorders.h"

namespace {

// Opens the virus result page over a simulated engine that holds one completed session with two
// threats, and follows "resolve_all" from the click to the page's resolved mark. The command only
// queues a task. The test runs it in the worker's place, then takes the messages it posted and
// hands the page's one to the window. A run must be current before the page opens, because the
// count is filled in at that moment.
constexpr char16_t kTask[] = u"{D93EF81A-B92F-27FE-AF54-9278EA8BF910}";
constexpr char kPage[] =
    "<div id='malware' style='behavior: SmartScanResultsViruses'><span id='threats_count'>?</span>"
    "<button id='resolve_all'>resolve</button></div>";

// The application as the page sees it: its context answers the page's window as the main window.
class VirusesApp final : public apptest::ContextApp {
 public:
  HWND MainWindowHandle() const override { return main; }

  // Null until ShowPage has created the window, so the page has to be shown before a task posts
  // its end to it.
  HWND main = nullptr;
};

class SmartScanResultsVirusesTest : public pagetest::PageTest<VirusesApp> {
 protected:
  SmartScanResultsVirusesTest() {
    ConnectEngine(pagetest::kLog);
    // The wrapper only borrows tray_. The destructor detaches it before destroying the window, so
    // the wrapper is not left with a dead handle.
    trayWindow_.Attach(tray_);
    auto behavior = std::make_unique<SmartScanResultsViruses>(host_);
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    Store(u"zemrocfg://enginesim/State/ScanTasks", kTask);
    // The leading 7 is the session's number, under which the next line stores its two items,
    // separated by "|".
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kTask, u"7;5;100;2;");
    Store(u"zemrocfg://enginesim/SessionItems/7", u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\b.sys;Rootkit:Deep");
  }
  ~SmartScanResultsVirusesTest() override {
    ReplaceCurrentSmartScan(nullptr);
    trayWindow_.Detach();
    DestroyWindow(tray_);
  }
  void Store(const std::u16string& url, const std::u16string& value) const {
    ASSERT_EQ(engine_.Core().SetPropertyString(url.c_str(), value.c_str()), 0u);
  }
  // A current run whose virus stage has read the completed session.
  std::shared_ptr<ScanViruses> StartRun() {
    auto stage = std::make_shared<ScanViruses>(host_);
    auto run = std::make_unique<SmartScanSharedState>();
    run->AddComponent(100, stage);
    ReplaceCurrentSmartScan(std::move(run));
    SmartScanStatus status;
    // Asking for the status is what makes the stage read the stored session; the stage is neither
    // initialised nor started here.
    stage->GetStatus(status);
    return stage;
  }
  void ShowPage() {
    Show(kPage);
    app_.main = window_.GetHwnd();
  }

  const HWND tray_ = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  CWnd trayWindow_;
  std::vector<Task> tasks_;
  SmartScanHost host_{app_, app_, trayWindow_, [this](Task task) { tasks_.push_back(std::move(task)); }};
  SmartScanResultsViruses* page_ = nullptr;
};

TEST_F(SmartScanResultsVirusesTest, TheThreatsCountIsTheStagesIssues) {
  StartRun();
  ShowPage();
  EXPECT_EQ(Text("#threats_count"), u"2");
}

TEST_F(SmartScanResultsVirusesTest, WithoutARunTheCountStaysAndResolvingPostsNothing) {
  ShowPage();
  EXPECT_EQ(Text("#threats_count"), u"?");
  // The command counts as handled even with no run to resolve, while "skip" below is answered with
  // false and so is not this behaviour's to handle.
  EXPECT_TRUE(page_->OnCommand(u"resolve_all", Find("#malware"), Find("#resolve_all")));
  EXPECT_TRUE(tasks_.empty());
  EXPECT_FALSE(page_->OnCommand(u"skip", Find("#malware"), Find("#resolve_all")));
}

TEST_F(SmartScanResultsVirusesTest, ResolvingRunsOnTheWorkerAndItsEndMarksThePageResolved) {
  const std::shared_ptr<ScanViruses> stage = StartRun();
  ShowPage();
  // A known cursor at the start lets the test see both the change to the wait cursor and its
  // return.
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  ASSERT_TRUE(page_->OnCommand(u"resolve_all", Find("#malware"), Find("#resolve_all")));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_EQ(CallCount("DeleteItem"), 0u) << "nothing on the user-interface thread";
  ASSERT_EQ(tasks_.size(), 1u);
  tasks_[0]();
  // The two items are treated differently: one is deleted and the other fixed, and one reboot is
  // noted as needed.
  EXPECT_EQ(CallCount("DeleteItem"), 1u);
  EXPECT_EQ(CallCount("FixItem"), 1u);
  EXPECT_EQ(stage->CleanStatus().rebootNeeded, 1u);
  // The task has finished, yet the page is unchanged: it is marked only when its window handles
  // the posted notification below.
  EXPECT_EQ(Attribute("#malware", "status"), u"<absent>");
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, tray_, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(message.wParam, 42u);
  // The main window hands a queued message to its page as the window framework does.
  ASSERT_TRUE(PeekMessageW(&message, app_.main, WM_APP + 1, WM_APP + 1, PM_REMOVE));
  window_.OnEngineNotification(message.wParam);
  EXPECT_EQ(Attribute("#malware", "status"), u"resolved");
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
