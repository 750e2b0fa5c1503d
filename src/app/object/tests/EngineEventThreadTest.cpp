#include "app/object/EngineEventThread.h"

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

std::atomic<int> g_themeReloads{0};
std::atomic<WPARAM> g_broadcast{0};
WNDPROC g_trayProcedure = nullptr;

LRESULT RecordingTrayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ZM_RELOAD_THEME) {
    ++g_themeReloads;
  }
  if (message == WM_APP) {
    g_broadcast = wParam;
  }
  return CallWindowProcW(g_trayProcedure, window, message, wParam, lParam);
}

class NotificationThreadTest : public apptest::Zm5_AppFixture {
 protected:
  // Start-up connects to the engine before it starts the notification thread.
  NotificationThreadTest() {
    g_themeReloads = 0;
    g_broadcast = 0;
    EXPECT_TRUE(app_->ConnectEngine());
  }
  // The thread is stopped through the shared refresh event, which needs the machine's objects.
  ~NotificationThreadTest() override {
    thread_.Stop();
    app_.reset();
  }

  void CreateTrayWindow() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
    g_trayProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(app_->TrayIcon().GetSafeHwnd(), GWLP_WNDPROC,
                                                                  reinterpret_cast<LONG_PTR>(&RecordingTrayProcedure)));
  }
  void SetEngineEvent(DWORD id) const {
    const auto set =
        reinterpret_cast<enginesim::SetSharedEventFunction>(GetProcAddress(control_, enginesim::kSetSharedEventExport));
    ASSERT_EQ(set(id), 1u);
  }
  // Serves what the notification thread sends to this thread until the tray has had `count` reloads.
  void ServeUntilThemeReloads(int count) {
    while (g_themeReloads < count) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
      MSG message{};
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
  }

  shell::MachineObjects machine_;
  // The main window as threads see it: the application's, once made.
  std::atomic<Zm5_MainWnd*> mainWindow_ = nullptr;
  EngineEventThread thread_{*app_, app_->TrayIcon(), app_->ScanTracker(), mainWindow_};
};

TEST_F(NotificationThreadTest, ARefreshReloadsTheTrayThemeThenReportsChangedTasks) {
  CreateTrayWindow();
  thread_.Start();
  SetEngineEvent(kUiRefreshEventId);
  ServeUntilThemeReloads(1);
  // The changed tasks are broadcast, then the tracker's refresh is queued for this thread, which it wakes.
  MSG message{};
  while (message.message != WM_KICKIDLE) {
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    DispatchMessageW(&message);
  }
  EXPECT_EQ(g_broadcast, 1u) << "the changed tasks are broadcast";
  const size_t before = Journal().size();
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  EXPECT_NE(Journal().find("FindFirstTask(", before), std::string::npos) << "the tracker looks on the UI thread";
}

TEST_F(NotificationThreadTest, ALanguageChangeReachesTheMainWindowsReloadHook) {
  app_->CreateMainWindow();
  mainWindow_ = app_->MainWindow();
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  ASSERT_NE(tray, nullptr);
  thread_.Start();
  SetEngineEvent(kLanguageChangeEventId);
  // The hook asks the tray window to have the engine reload its language.
  MSG message{};
  ASSERT_TRUE(GetMessageW(&message, tray, 0x83F2, 0x83F2));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
}

TEST_F(NotificationThreadTest, WithoutTheTrayWindowARefreshDoesNothing) {
  thread_.Start();
  SetEngineEvent(kUiRefreshEventId);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  thread_.Stop();
  const size_t before = Journal().size();
  apptest::Context(*app_).Tasks().RunOneGuiTask();
  EXPECT_EQ(g_themeReloads, 0);
  EXPECT_EQ(Journal().find("FindFirstTask(", before), std::string::npos) << "no changed tasks were reported";
}

TEST_F(NotificationThreadTest, ExitStopsTheThreadThroughItsFlagAndTheRefreshEvent) {
  CreateTrayWindow();
  thread_.Start();
  ASSERT_NE(thread_.Handle(), nullptr);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  thread_.Stop();
  EXPECT_EQ(thread_.Handle(), nullptr);
  EXPECT_EQ(g_themeReloads, 0);
}

class NotificationThreadWithoutEngineTest : public apptest::Zm5_AppFixture {
 protected:
  NotificationThreadWithoutEngineTest() : Zm5_AppFixture(false) {}

  std::atomic<Zm5_MainWnd*> mainWindow_ = nullptr;
  EngineEventThread thread_{*app_, app_->TrayIcon(), app_->ScanTracker(), mainWindow_};
};

TEST_F(NotificationThreadWithoutEngineTest, AMissingEventEndsTheThread) {
  thread_.Start();
  ASSERT_EQ(WaitForSingleObject(thread_.Handle(), INFINITE), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  ASSERT_TRUE(GetExitCodeThread(thread_.Handle(), &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(EngineEventThread::Run(nullptr), 2u);
}

}  // namespace
