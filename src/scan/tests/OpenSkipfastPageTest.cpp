// Where the clean-up service's restart request shows: on a resolving smart-scan page as its boot offer, anywhere
// else as the clean-up service's page.

#include "scan/OpenSkipfastPage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "htmlui/testing/EnginePrefix.h"
#include "mfc/CWnd.h"
#include "notify/core/ZmToasterManager.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

// The main window as the test sets it; no scan runs and no toaster is open.
class PageWindows final : public ScanTrackerWindows {
 public:
  MainWindowView MainWindow() override { return mainWindow; }
  bool IsSmartScanRunning() override { return false; }
  HWND ExplorerScanWindow() override { return nullptr; }
  HWND ProgressToaster() override { return nullptr; }
  void CloseProgressToaster() override {}
  void ShowProgressToaster(const std::u16string&, const std::u16string&) override {}

  // Starts as a view without a main window; each row of the test assigns its own.
  MainWindowView mainWindow;
};

// Collects broadcasts and queued commands in two lists, so that a test can check that one way was
// taken and the other was not.
class BroadcastingApp final : public apptest::ContextApp {
 public:
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    broadcasts.push_back({EventCode(event), value});
    return 0;
  }
  void PostAppCommand(LPCWSTR command) override { commands.emplace_back(command); }

  std::vector<std::pair<WPARAM, LPARAM>> broadcasts;
  std::vector<std::u16string> commands;
};

class OpenSkipfastPageTest : public testing::Test {
 protected:
  // The current smart scan is shared by the whole process, so a run left by the last row must not
  // reach another test.
  ~OpenSkipfastPageTest() override { CurrentSmartScan().store(nullptr); }

  // The application double starts the HTML engine.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
};

// The offer needs a run in state 1 and a main window that exists, is visible and shows the
// smart-scan page. The first row meets these conditions; each later row breaks one of them and
// must lead to the clean-up page.
TEST_F(OpenSkipfastPageTest, OffersOnAResolvingSmartScanPageElseOpensTheCleanUpPage) {
  const ScanTrackerWindows::MainWindowView smartScanShown{.exists = true, .visible = true, .page = u"page_smart_scan"};
  const struct {
    const char* name;
    ScanTrackerWindows::MainWindowView mainWindow;
    bool hasRun;
    int32_t runState;
    bool offersOnPage;
  } rows[] = {
      {"resolving", smartScanShown, true, 1, true},
      {"scanning", smartScanShown, true, 0, false},
      {"report", smartScanShown, true, 2, false},
      {"no run", smartScanShown, false, 0, false},
      {"hidden", {.exists = true, .visible = false, .page = u"page_smart_scan"}, true, 1, false},
      {"other page", {.exists = true, .visible = true, .page = u"page_home"}, true, 1, false},
      {"no main window", {}, true, 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this the row that has no run would still find the run of the row before it.
    CurrentSmartScan().store(nullptr);
    if (row.hasRun) {
      auto run = std::make_unique<SmartScanSharedState>();
      run->runState = row.runState;
      ReplaceCurrentSmartScan(std::move(run));
    }
    PageWindows windows;
    windows.mainWindow = row.mainWindow;
    BroadcastingApp app;
    // No window is attached, so the host has nothing to run a timer on.
    const CWnd noTimerWindow;
    ZmToasterManager toasters;
    ScanTrackerHost host{app, app, noTimerWindow, toasters, windows};
    OpenSkipfastPage(host, app);
    if (row.offersOnPage) {
      // Exactly one broadcast with value 0 is expected, and no command, so the page in view is not
      // replaced.
      EXPECT_EQ(app.broadcasts, (std::vector<std::pair<WPARAM, LPARAM>>{{46, 0}}));
      EXPECT_TRUE(app.commands.empty());
    } else {
      EXPECT_TRUE(app.broadcasts.empty());
      EXPECT_EQ(app.commands, std::vector<std::u16string>{u"load_page(page=page_skipfast,ipm_url=218)"});
    }
  }
}

}  // namespace
