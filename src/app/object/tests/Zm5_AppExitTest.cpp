#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoopbackHttpServer.h"
#include "app/frame/ZmDlg_Settings.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/NamedStep.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/KeptFrame.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "browser/RemoteContentPresenter.h"
#include "crt/Utf.h"
#include "fs/ScriptedDevice.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "net/WinDns.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TunnelixTray.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "sandbox/securedesktop/SandboxDriver.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "suite/common/SharedObjects.h"
#include "win32/KernelObject.h"
#include "win32/Recorders.h"
#include "win32/Window.h"

namespace {

using apptest::Zm5_AppTest;
using apptest::Zm5_AppWithoutEngineTest;

// The exit's steps in their order, under the names the description of the exit gives them; a running logo download
// is ended so that its files do not stay, the resolver is told to end and the tracking loggers' worker stopped, so
// that neither is cut off in the middle of its work, the tray's threads stopped before the secure desktop's taskbar
// they serve is deleted, and the VPN's icon is hidden as the program's is.
constexpr std::string_view kExitSteps[] = {
    "WaitForOfferThread",
    "WaitForProductInstallThread",
    "CloseLoginCookieEvents",
    "StopCustomLogoDownload",
    "Disconnect",
    "StopNotificationThread",
    "StopIpmDomainResolver",
    "StopTrackingLoggerWorker",
    "DestroyMainWindow",
    "DeleteFrameWindows",
    "ReleasePoolDocument",
    "DeleteAnalyticsDialog",
    "CSystemTray::StopThreads",
    "Zm5_Taskbar::DeleteInstance",
    "StopScriptScanLibrary",
    "cef_shutdown",
    "SaveCookieStore",
    "StopBrowserCleanupWatcher",
    "ReleaseRemoteCache",
    "ZmApp::ExitInstance",
    "CSystemTray::HideIcon",
    "TunnelixTray::HideIcon",
    "CloseSingleInstanceEvent",
    "FreeResourceModules",
    "ZmPopupManager::ClearQueue",
    "DestroyApplicationIcons",
};

const std::set<std::string_view> kRecordedExitSteps = {};

// The steps that run only when there is something to end: the engine connected, the secure taskbar made, the
// browser started, the tray window made.
const std::set<std::string_view> kConditionalExitSteps = {"Disconnect", "Zm5_Taskbar::DeleteInstance", "cef_shutdown",
                                                          "CSystemTray::HideIcon"};

TEST(Zm5_AppExitTableTest, HoldsEveryStepOnceInItsOrder) {
  std::vector<std::string_view> names;
  for (const Zm5_App::Step& step : Zm5_App::ExitSteps()) {
    names.push_back(step.name);
  }
  EXPECT_EQ(names, std::vector<std::string_view>(std::begin(kExitSteps), std::end(kExitSteps)));
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());
}

TEST(Zm5_AppExitTableTest, OnlyTheBuiltStepsHaveCodeAndOnlyTheConditionalOnesACondition) {
  for (const Zm5_App::Step& step : Zm5_App::ExitSteps()) {
    EXPECT_EQ(step.run == nullptr, kRecordedExitSteps.contains(step.name)) << step.name;
    EXPECT_EQ(step.when != nullptr, kConditionalExitSteps.contains(step.name)) << step.name;
  }
}

// What a process ending itself in a death test leaves: the recorded steps and the engine's journal, on one
// line of standard error.
Zm5_AppTest* g_dyingTest = nullptr;

void ReportSteps(const char*) {
  std::string line = "steps:";
  for (const std::string& step : app::RecordedPendingSteps()) {
    line += " " + step;
  }
  std::string journal = g_dyingTest->JournalText();
  std::replace(journal.begin(), journal.end(), '\n', ';');
  Zm5_App& app = g_dyingTest->App();
  std::fprintf(stderr, "%s journal: %s cookies saved: %d queued popups: %zu pool: %d analytics: %d frame: %d\n",
               line.c_str(), journal.c_str(), g_dyingTest->CookieFileSaved() ? 1 : 0, g_dyingTest->QueuedPopups(),
               app.Html().pool != nullptr ? 1 : 0, app.RemoteContent().AnalyticsDialog() != nullptr ? 1 : 0,
               apptest::KeptFrame(app, u"page_chest") != nullptr ? 1 : 0);
}

TEST_F(Zm5_AppTest, ExitInstanceTakesItsStepsInOrderAndEndsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        app_->ConnectEngine();
        app_->RemoteContent().ShowGoogleAnalyticsDialog(u"ipm://analytics", false);
        ZmHtm_Command chest(u"app:show_chest");
        apptest::Services(*app_).runCommand(chest);
        ClearJournal();
        app::ClearPendingSteps();
        apptest::Services(*app_).GetToasterManager()->QueueRequest(ZmPopupMessageParams());
        win32::SetExitLogger(&ReportSteps);
        app_->ExitInstance();
      },
      ::testing::ExitedWithCode(0),
      "steps: "
      // The kept frame and the analytics window, deleted after the engine is let go, still hand it their placement.
      "journal: Disconnect\\(\\) -> 0;SetUIValue\\(rect_v8_DIALOG_WITH_ANY_FRAME, 16\\) -> 0;"
      "SetUIValue\\(rect_v8_GOOGLE_ANALYTICS_DUMMY, 16\\) -> 0; cookies saved: 1 "
      "queued popups: 0 pool: 0 analytics: 0 frame: 0");
}

size_t g_clockWaitersBeforeExit = 0;

// Of the waits on the clock before the exit, the resolver's pause is the one the exit ends; the others go with the
// application object.
void ReportThreads(const char*) {
  std::fprintf(stderr, "tracking worker: %d resolver: %s\n", g_dyingTest->App().GetLoggers().WorkerRunning() ? 1 : 0,
               g_dyingTest->ClockWaiters() < g_clockWaitersBeforeExit ? "ended" : "kept");
}

TEST_F(Zm5_AppTest, ExitStopsTheTrackingWorkerAndEndsAResolverThatWaits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_dyingTest = this;
        net::ScopedResolverTable names;
        std::u16string commandLine = u"/NOGUI";
        app_->m_lpCmdLine = commandLine.data();
        if (app_->InitInstance() && app_->GetLoggers().WorkerRunning()) {
          while (names.Queries().size() < 2 || clock_.WaiterCount() == 0) {
            std::this_thread::yield();
          }
          // The clock has not moved: the resolver's pause ends at its first recheck.
          clock_.WaitForWaiterUntil(kIpmFirstRecheckMs);
          g_clockWaitersBeforeExit = clock_.WaiterCount();
          win32::SetExitLogger(&ReportThreads);
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(0), "tracking worker: 0 resolver: ended");
}

std::filesystem::path g_programFolder;

size_t LogoDownloadFiles() {
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(g_programFolder)) {
    files += entry.path().filename().string().starts_with("clg") ? 1 : 0;
  }
  return files;
}

void ReportLogoDownloadFiles(const char*) { std::fprintf(stderr, "logo download files: %zu\n", LogoDownloadFiles()); }

TEST_F(Zm5_AppTest, ExitEndsARunningLogoDownloadAndLeavesNoneOfItsFiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_programFolder = HostProgramFolder();
        testing_support::LoopbackHttpServer server;
        server.Answer("/logo.png", {200, {}, std::string(100000, 's'), true});
        app_->ConnectEngine();
        apptest::Context(*app_).Core()->SetPropertyString(u"zemrocfg://zemro5/Common/CustomLogo",
                                                          crt::Utf8ToUtf16(server.Url("/logo.png")).c_str());
        app_->CreateMainWindow();
        app_->MainWindow()->RefreshCustomLogo();
        // The download's file beside its own: the transfer runs.
        while (LogoDownloadFiles() < 2) {
          std::this_thread::yield();
        }
        win32::SetExitLogger(&ReportLogoDownloadFiles);
        app_->ExitInstance();
      },
      ::testing::ExitedWithCode(0), "logo download files: 0");
}

HWND g_taskbarWindow = nullptr;

void ReportTaskbarWindow(const char*) {
  std::fprintf(stderr, "taskbar window: %s\n", IsWindow(g_taskbarWindow) ? "kept" : "destroyed");
}

// A desktop made over the tray's pipe has its taskbar's window served by a thread of the tray: the window must be
// gone with that thread before the exit deletes the taskbar object the window's messages reach.
TEST_F(Zm5_AppTest, ExitEndsTheSecureDesktopsTaskbarThreadBeforeItDeletesTheTaskbar) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Without the driver's answer the switch fades, on a clock this test never moves.
        fs::ScriptedDevice driver(sandbox::kSandboxDriverPath);
        driver.AnswerAlways(sandbox::kSnxGetFadeEffect, {0, 0, 0, 0});
        app_->ConnectEngine();
        app_->CreateMainWindow();
        notify::PipeMessage open;
        open.code = notify::kPipeOpenDesktop;
        open.eventName = u"snx-ev-5";
        if (notify::SendPipeMessage(open) == 0 && Zm5_Taskbar::GetInstance()->BarWindow() != nullptr) {
          g_taskbarWindow = Zm5_Taskbar::GetInstance()->BarWindow();
          win32::SetExitLogger(&ReportTaskbarWindow);
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(0), "taskbar window: destroyed");
}

TEST_F(Zm5_AppWithoutEngineTest, TheStartFailsAndExitsWithNonZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!app_->InitInstance()) {
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(kExitStartFailed), "");
}

TEST_F(Zm5_AppTest, ASecondInstanceEndsWithZeroAfterSignallingTheFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HANDLE first = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EXIT(
      {
        if (!app_->InitInstance()) {
          app_->ExitInstance();
        }
      },
      ::testing::ExitedWithCode(0), "");
  CloseHandle(first);
}

}  // namespace
