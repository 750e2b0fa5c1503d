// Where the clean-up service's restart request shows: on a resolving smart-scan page as its boot offer, anywhere
// else as the clean-up service's page.

#include "scan/OpenSkipfastPage.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/testing/ContextApp.h"
#include "htmlui/testing/EnginePrefix.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

class PageHost final : public ScanTrackerHost {
 public:
  IZemroCore* Core() override { return nullptr; }
  IZemroLog* Log() override { return nullptr; }
  HWND TimerWindow() override { return nullptr; }
  MainWindowView MainWindow() override { return mainWindow; }
  bool IsSmartScanRunning() override { return false; }
  void PostCommand(const std::u16string& command) override { commands.push_back(command); }
  HWND ExplorerScanWindow() override { return nullptr; }
  void AllowProgressToaster() override {}
  bool IsProgressToasterAllowed() override { return false; }
  HWND ProgressToaster() override { return nullptr; }
  void CloseProgressToaster() override {}
  void ShowProgressToaster(const std::u16string&, const std::u16string&) override {}
  bool IsFullscreenAppRunning() override { return false; }

  MainWindowView mainWindow;
  std::vector<std::u16string> commands;
};

class BroadcastingApp final : public apptest::ContextApp {
 public:
  int BroadcastNotification(AppEvent event, LPARAM value) override {
    broadcasts.push_back({EventCode(event), value});
    return 0;
  }
  std::vector<std::pair<WPARAM, LPARAM>> broadcasts;
};

class OpenSkipfastPageTest : public testing::Test {
 protected:
  ~OpenSkipfastPageTest() override { CurrentSmartScan().store(nullptr); }

  // The application double starts the HTML engine.
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
};

TEST_F(OpenSkipfastPageTest, OffersOnAResolvingSmartScanPageElseOpensTheCleanUpPage) {
  const ScanTrackerHost::MainWindowView smartScanShown{.exists = true, .visible = true, .page = u"page_smart_scan"};
  const struct {
    const char* name;
    ScanTrackerHost::MainWindowView mainWindow;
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
    CurrentSmartScan().store(nullptr);
    if (row.hasRun) {
      auto run = std::make_unique<SmartScanSharedState>();
      run->runState = row.runState;
      ReplaceCurrentSmartScan(std::move(run));
    }
    PageHost host;
    host.mainWindow = row.mainWindow;
    BroadcastingApp app;
    OpenSkipfastPage(host, app);
    if (row.offersOnPage) {
      EXPECT_EQ(app.broadcasts, (std::vector<std::pair<WPARAM, LPARAM>>{{46, 0}}));
      EXPECT_TRUE(host.commands.empty());
    } else {
      EXPECT_TRUE(app.broadcasts.empty());
      EXPECT_EQ(host.commands, std::vector<std::u16string>{u"load_page(page=page_skipfast,ipm_url=218)"});
    }
  }
}

}  // namespace
