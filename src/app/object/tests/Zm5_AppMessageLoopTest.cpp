/*
 * Tests how the application's message pump, idle handling and owner window behave before and
 * during shutdown. The shared shutting-down flag decides whether a quit ends the pump and whether
 * the owner window may close. GUI tasks run one per idle kick or idle call, and a worker's task
 * reaches the UI thread through a kick posted to the tray window.
 */
#include <semaphore>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppTasks.h"
#include "app/object/CTrayWnd.h"
#include "app/object/PendingSteps.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

using apptest::Zm5_AppTest;

TEST_F(Zm5_AppTest, AQuitIsSwallowedUntilTheProgramShutsDown) {
  PostQuitMessage(0);
  EXPECT_TRUE(app_->PumpMessage());
  notify::SetShuttingDown(true);
  PostQuitMessage(0);
  EXPECT_FALSE(app_->PumpMessage());
}

TEST_F(Zm5_AppTest, EachIdleKickAndEachIdleCallRunsOneUiTask) {
  int runs = 0;
  apptest::Context(*app_).Tasks().PostToGui([&] { ++runs; });
  apptest::Context(*app_).Tasks().PostToGui([&] { ++runs; });
  // The third task throws. It is reached only by OnIdle(1), after one task for the kick and one
  // for OnIdle(0), and its exception must not leave the idle call.
  apptest::Context(*app_).Tasks().PostToGui([&] { throw std::runtime_error("dropped"); });
  PostThreadMessageW(GetCurrentThreadId(), WM_KICKIDLE, 0, 0);
  EXPECT_TRUE(app_->PumpMessage());
  EXPECT_EQ(runs, 1);
  app_->OnIdle(0);
  EXPECT_EQ(runs, 2);
  EXPECT_NO_THROW(app_->OnIdle(1));
}

TEST_F(Zm5_AppTest, AUiTaskPostedByAWorkerRunsOnTheUiThreadOnceTheTrayWindowIsWoken) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  std::thread::id ranOn;
  std::binary_semaphore posted(0);
  PostWorkerTask([&] {
    PostGuiTask([&] { ranOn = std::this_thread::get_id(); });
    posted.release();
  });
  // The worker has posted its GUI task by now, yet ranOn is still the default id, so posting did
  // not run it on the worker.
  posted.acquire();
  EXPECT_EQ(ranOn, std::thread::id());
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, tray, WM_KICKIDLE, WM_KICKIDLE, PM_NOREMOVE));
  // Pumps only while a message is waiting, so a lost wake-up ends the loop and fails the check
  // below instead of blocking.
  while (ranOn == std::thread::id() && PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    EXPECT_TRUE(app_->PumpMessage());
  }
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Zm5_AppTest, TheOwnerWindowClosesOnlyAtShutdown) {
  CTrayWnd& owner = app_->OwnerWindow();
  ASSERT_TRUE(owner.CreateHidden());
  const HWND window = owner.GetSafeHwnd();
  // Windows uses the low four bits of a WM_SYSCOMMAND code itself, so SC_CLOSE with extra bits
  // must be recognised too.
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0);
  SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  notify::SetShuttingDown(true);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Zm5_AppTest, TheSessionEndWithoutItsQuestionDoesNothing) {
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ClearJournal();
  SendMessageW(app_->OwnerWindow().GetSafeHwnd(), WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(notify::IsShuttingDown());
  EXPECT_FALSE(Contains(Journal(), "Disconnect"));
  MSG message{};
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Zm5_AppTest, TheSessionEndAfterItsQuestionDisconnectsSavesAndQuits) {
  ASSERT_TRUE(app_->ConnectEngine());
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ClearJournal();
  app::ClearPendingSteps();
  const HWND owner = app_->OwnerWindow().GetSafeHwnd();
  EXPECT_EQ(SendMessageW(owner, WM_QUERYENDSESSION, 0, 0), TRUE);
  // The earlier question is what counts, not this flag: TRUE without the question did nothing in
  // the test above, while FALSE after it completes the shutdown.
  SendMessageW(owner, WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(notify::IsShuttingDown());
  EXPECT_EQ(Journal(), "Disconnect() -> 0\n");
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  EXPECT_TRUE(CookieFileSaved());
  EXPECT_FALSE(app_->PumpMessage());
}

}  // namespace
