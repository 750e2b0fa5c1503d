// The update handlers' host in the running program tells the engine its session again and reads the installed
// components anew when they change, and asks nothing of an engine that is not connected.

#include "app/object/AppUpdateAlertHost.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/base/testing/OfflineContext.h"
#include "app/base/testing/OfflineServices.h"
#include "app/object/HtmlSetupState.h"
#include "htmlui/testing/SimulatedEngine.h"
#include "machine/TemporaryPrefix.h"
#include "mfc/CWnd.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "notify/core/ZmToasterManager.h"
#include "scan/RunningScanTracker.h"

namespace {

// Differs from its base in Core() alone, which hands out the engine given to it. It keeps a
// reference, so that engine must outlive the context; in the test it belongs to the fixture.
class ConnectedContext final : public apptest::OfflineContext {
 public:
  explicit ConnectedContext(IZemroCore& core) : core_(core) {}
  IZemroCore* Core() const override { return &core_; }

 private:
  IZemroCore& core_;
};

// A tracker's windows with no scan to track.
class IdleScanWindows final : public ScanTrackerWindows {
 public:
  MainWindowView MainWindow() override { return {}; }
  bool IsSmartScanRunning() override { return false; }
  HWND ExplorerScanWindow() override { return nullptr; }
  HWND ProgressToaster() override { return nullptr; }
  void CloseProgressToaster() override {}
  void ShowProgressToaster(const std::u16string&, const std::u16string&) override {}
};

class AppUpdateAlertHostTest : public testing::Test {
 protected:
  static std::filesystem::path ProgramFolder(const machine::TemporaryPrefix& prefix) {
    return prefix.Root() / "drive_c" / "Program Files" / "ZEMRO Software" / "Zemro";
  }
  // Builds a fresh host around the context a test passes in, so the context alone decides whether
  // an engine is connected. The command line has a recognisable value because a test looks for it
  // in the journal.
  AppUpdateAlertHost Host(ZmAppContext& context) {
    return AppUpdateAlertHost(context, {.html = html_,
                                        .scans = scans_,
                                        .uiExtensions = uiExtensions_,
                                        .mainWindow = nullptr,
                                        .commandLine = u"/tray",
                                        .trayWindow = nullptr});
  }
  // A plain substring search. Callers end the call's name with its opening parenthesis, so the
  // call matches whatever its arguments are.
  bool Journaled(const std::string& text) const { return engine_.Journal().find(text) != std::string::npos; }

  // The order of the members matters: engine_ is built from a folder under prefix_, scanHost_ from
  // the five members above it, and scans_ from scanHost_. Moving one above what it uses would hand
  // over an object that is not yet constructed.
  machine::TemporaryPrefix prefix_;
  htmlui::testing::SimulatedEngine engine_{ZM_DATA_LIBRARY, ProgramFolder(prefix_)};
  HtmlSetupState html_;
  apptest::OfflineContext scanContext_;
  apptest::OfflineServices scanServices_;
  const CWnd noTimerWindow_;
  ZmToasterManager toasters_;
  IdleScanWindows scanWindows_;
  ScanTrackerHost scanHost_{scanContext_, scanServices_, noTimerWindow_, toasters_, scanWindows_};
  RunningScanTracker scans_{scanHost_};
  CUiExtensionEventsPoller uiExtensions_;
};

TEST_F(AppUpdateAlertHostTest, ChangedComponentsTellTheEngineTheSessionAgainAndAreReadAnew) {
  ConnectedContext context(engine_.Core());
  // Drops whatever was journaled before, so a match below can come only from the refresh.
  engine_.ClearJournal();
  Host(context).RefreshComponents();
  EXPECT_TRUE(Journaled("RegisterUiSession(")) << engine_.Journal();
  EXPECT_TRUE(Journaled("/tray")) << "with the program's command line: " << engine_.Journal();
  EXPECT_TRUE(Journaled("IsProgramUpToDate(")) << engine_.Journal();
}

TEST_F(AppUpdateAlertHostTest, WithoutTheEngineChangedComponentsAskNothing) {
  apptest::OfflineContext context;
  engine_.ClearJournal();
  Host(context).RefreshComponents();
  // The simulated engine exists here too, but the plain offline context does not hand it out. An
  // empty journal therefore shows that the refresh did not reach it.
  EXPECT_EQ(engine_.Journal(), "");
}

}  // namespace
