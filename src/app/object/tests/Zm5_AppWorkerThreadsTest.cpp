/*
 * Exercises work the application does away from its UI thread: resolving the address requests go
 * to, passing engine events to the tray and the main window, and counting a directory's computers.
 * Tests script what the work will meet, such as DNS answers, events or directory rows, then wait
 * on a thread handle, a stored value or a message instead of sleeping. The resolver tests advance
 * a manual clock by hand, so they first make sure that the thread is asleep. The notification
 * tests also play the UI thread and have to serve messages while they wait.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "adsi/ScriptedDirectory.h"
#include "app/base/runtime/TaskPool.h"
#include "app/object/AdComputerCount.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/CTrayWnd.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/tests/Zm5_AppFixture.h"
#include "crt/TimeZone.h"
#include "net/WinDns.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "suite/settings/Settings.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/Waits.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr const char16_t* kPrimary = u"https://primary.example/api/";
constexpr const char16_t* kFallback = u"https://fallback.example/program/api/";

TEST(IpmDomainAddresses, OnlyLoopbackAndTwoPrivateRangesAreRefused) {
  struct Row {
    BYTE first;
    BYTE second;
    bool accepted;
  };
  // The rows sit on both sides of each edge: 172.15 and 172.32 lie just outside the refused 172.16
  // to 172.31, and 192.167 just below the refused 192.168. 10.0 is accepted although it is a
  // private range too.
  const Row rows[] = {{127, 0, false}, {172, 16, false}, {172, 31, false}, {192, 168, false}, {10, 0, true},
                      {172, 15, true}, {172, 32, true},  {192, 167, true}, {8, 8, true},      {126, 255, true}};
  for (const Row& row : rows) {
    const DWORD address = row.first | (static_cast<DWORD>(row.second) << 8) | (1u << 24);
    EXPECT_EQ(IsAcceptedIpmAddress(address), row.accepted) << int{row.first} << "." << int{row.second};
  }
}

class ResolverTest : public apptest::Zm5_AppFixture {
 protected:
  ResolverTest() {
    kdw::settings::SetProperty(2, u"Common", u"IPMv2Domain", kPrimary);
    kdw::settings::SetProperty(2, u"Common", u"IPMv2DomainFallback", kFallback);
  }

  // Until the resolver asked `queries` times in all and sleeps again.
  void WaitForPass(size_t queries) {
    // The query count is tested first, so a waiter left over from the previous sleep cannot end
    // the loop. The waiter must then be there too, because a test that moved the clock before the
    // thread slept would leave it waiting for a later time.
    while (dns_.Queries().size() < queries || clock_.WaiterCount() == 0) {
      std::this_thread::yield();
    }
  }
  // Call this only while the resolver sleeps. The new answer is put in the table before the clock
  // moves, since the pass that the clock sets off asks at once. An accepted primary ends the
  // thread, so the wait on its handle returns.
  void EndWithAPublicPrimary() {
    dns_.SetAddresses(u"primary.example", {"1.2.3.4"});
    clock_.Advance(kIpmRecheckMs);
    EXPECT_EQ(WaitForSingleObject(app_->ResolverThread(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kPrimary);
  }

  net::ScopedResolverTable dns_;
};

TEST_F(ResolverTest, APrimaryInTenSlashEightIsTakenAndTheThreadEnds) {
  dns_.SetAddresses(u"primary.example", {"10.0.0.5"});
  app_->StartIpmDomainResolver();
  ASSERT_EQ(WaitForSingleObject(app_->ResolverThread(), INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kPrimary);
  const std::vector<net::DnsQueryRecord> queries = dns_.Queries();
  // One query in all: once the primary is accepted, the fallback is not looked up.
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].name, u"primary.example");
  EXPECT_EQ(queries[0].type, DNS_TYPE_A);
  EXPECT_EQ(queries[0].options, 0x60u);
}

TEST_F(ResolverTest, APrivatePrimaryLeavesTheFallbackCheckedAfterHalfAMinuteThenEveryHalfHour) {
  dns_.SetAddresses(u"primary.example", {"192.168.1.1"});
  dns_.SetAddresses(u"fallback.example", {"8.8.8.8"});
  app_->StartIpmDomainResolver();
  // A pass that refuses the primary makes two queries, so the passes of this test are complete at
  // 2, 4 and 6.
  WaitForPass(2);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);

  // One millisecond short of the interval the thread must still be asleep with no new query; the
  // single millisecond that follows starts the second pass.
  clock_.Advance(kIpmFirstRecheckMs - 1);
  clock_.WaitForWaiters(1);
  EXPECT_EQ(dns_.Queries().size(), 2u);
  clock_.Advance(1);
  WaitForPass(4);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);

  // From the second pass on the longer interval applies. Had the thread kept the first interval,
  // this advance would already have produced more than four queries.
  clock_.Advance(kIpmRecheckMs - 1);
  clock_.WaitForWaiters(1);
  EXPECT_EQ(dns_.Queries().size(), 4u);
  clock_.Advance(1);
  WaitForPass(6);
  EndWithAPublicPrimary();
}

TEST_F(ResolverTest, WithoutAnyAnswerTheFallbackServesAndTheResolverKeepsTrying) {
  app_->StartIpmDomainResolver();
  EXPECT_NE(app_->IpmRequests().GetIpmBaseUrl(), u"") << "the configured address serves until the first answer";
  WaitForPass(2);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);
  clock_.Advance(kIpmFirstRecheckMs);
  WaitForPass(4);
  EXPECT_EQ(app_->IpmRequests().GetIpmBaseUrl(), kFallback);
  EndWithAPublicPrimary();
}

TEST_F(ResolverTest, ExitEndsAResolverWaitingToAskAgain) {
  app_->StartIpmDomainResolver();
  WaitForPass(2);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  app_->StopIpmDomainResolver(kResolverStopMs);
  EXPECT_EQ(app_->ResolverThread(), nullptr);
  // The stop broke the sleep without letting another pass run.
  EXPECT_EQ(dns_.Queries().size(), 2u);
}

TEST_F(ResolverTest, ItsThreadWantsTheApplication) { EXPECT_EQ(Zm5_App::ResolveIpmDomainThread(nullptr), 87u); }

// The window procedure is a plain function that cannot reach the fixture, so it reports through
// these globals. The fixture's constructor sets both counters back, because they outlive a single
// test.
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
  // Each message is passed on to the procedure that was replaced, so the tray window still does
  // its own work and the test merely listens.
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
  // The application stops its thread through the shared refresh event, which needs the machine's objects.
  ~NotificationThreadTest() override { app_.reset(); }

  void CreateTrayWindow() {
    ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
    ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
    // The old procedure is kept because RecordingTrayProcedure forwards to it. No message is
    // dispatched on this thread between the swap and the assignment.
    g_trayProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(app_->TrayIcon().GetSafeHwnd(), GWLP_WNDPROC,
                                                                  reinterpret_cast<LONG_PTR>(&RecordingTrayProcedure)));
  }
  void SetEngineEvent(DWORD id) const {
    // The setter is looked up by name in the module behind control_, so the event is set from the
    // engine's side, where the notification thread waits for it.
    const auto set =
        reinterpret_cast<enginesim::SetSharedEventFunction>(GetProcAddress(control_, enginesim::kSetSharedEventExport));
    ASSERT_EQ(set(id), 1u);
  }
  // Serves what the notification thread sends to this thread until the tray has had `count` reloads.
  void ServeUntilThemeReloads(int count) {
    // A thread that sends a message to this thread's window blocks until it is served here.
    // PeekMessageW delivers such sent messages as a side effect, and PM_NOREMOVE leaves the posted
    // ones in the queue for the test to read afterwards.
    while (g_themeReloads < count) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_SENDMESSAGE);
      MSG message{};
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }
  }

  shell::MachineObjects machine_;
};

TEST_F(NotificationThreadTest, ARefreshReloadsTheTrayThemeThenReportsChangedTasks) {
  CreateTrayWindow();
  app_->StartNotificationThread();
  SetEngineEvent(kUiRefreshEventId);
  ServeUntilThemeReloads(1);
  // The changed tasks are broadcast, then the tracker's refresh is queued for this thread, which it wakes.
  MSG message{};
  while (message.message != WM_KICKIDLE) {
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    DispatchMessageW(&message);
  }
  EXPECT_EQ(g_broadcast, 1u) << "the changed tasks are broadcast";
  // Only journal text written after this point is searched, so an earlier FindFirstTask call
  // cannot satisfy the check. The queued refresh runs inside RunOneGuiTask, on this thread.
  const size_t before = Journal().size();
  app_->Tasks().RunOneGuiTask();
  EXPECT_NE(Journal().find("FindFirstTask(", before), std::string::npos) << "the tracker looks on the UI thread";
}

TEST_F(NotificationThreadTest, ALanguageChangeReachesTheMainWindowsReloadHook) {
  app_->CreateMainWindow();
  const HWND tray = app_->TrayIcon().GetSafeHwnd();
  ASSERT_NE(tray, nullptr);
  app_->StartNotificationThread();
  SetEngineEvent(kLanguageChangeEventId);
  // The hook asks the tray window to have the engine reload its language.
  MSG message{};
  // The filter picks out one message for the tray window and blocks until it is posted. Messages
  // sent from other threads are still delivered during the wait.
  ASSERT_TRUE(GetMessageW(&message, tray, 0x83F2, 0x83F2));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
}

TEST_F(NotificationThreadTest, WithoutTheTrayWindowARefreshDoesNothing) {
  app_->StartNotificationThread();
  SetEngineEvent(kUiRefreshEventId);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  app_->StopNotificationThread();
  // The thread has ended by now, so whatever it was going to queue is queued. Running one task
  // gives a wrongly queued refresh the chance to show up in the journal.
  const size_t before = Journal().size();
  app_->Tasks().RunOneGuiTask();
  EXPECT_EQ(g_themeReloads, 0);
  EXPECT_EQ(Journal().find("FindFirstTask(", before), std::string::npos) << "no changed tasks were reported";
}

TEST_F(NotificationThreadTest, ExitStopsTheThreadThroughItsFlagAndTheRefreshEvent) {
  CreateTrayWindow();
  app_->StartNotificationThread();
  ASSERT_NE(app_->NotificationThread(), nullptr);
  // The manual clock never moves: the stop's wait returns only because the thread ended.
  app_->StopNotificationThread();
  EXPECT_EQ(app_->NotificationThread(), nullptr);
  // The stop sets the same event as a refresh does, so zero reloads shows that the flag takes
  // precedence over the refresh.
  EXPECT_EQ(g_themeReloads, 0);
}

class NotificationThreadWithoutEngineTest : public apptest::Zm5_AppFixture {
 protected:
  NotificationThreadWithoutEngineTest() : Zm5_AppFixture(false) {}
};

TEST_F(NotificationThreadWithoutEngineTest, AMissingEventEndsTheThread) {
  app_->StartNotificationThread();
  ASSERT_EQ(WaitForSingleObject(app_->NotificationThread(), INFINITE), WAIT_OBJECT_0);
  // Starts at 1 so that the 0 expected below must have come from the thread.
  DWORD exitCode = 1;
  ASSERT_TRUE(GetExitCodeThread(app_->NotificationThread(), &exitCode));
  EXPECT_EQ(exitCode, 0u);
  // Called directly with no application, the thread function answers 2, which differs from the 0
  // of a missing event and the 87 of the resolver's thread function.
  EXPECT_EQ(Zm5_App::NotificationEventThread(nullptr), 2u);
}

class DirectoryCountTest : public apptest::Zm5_AppFixture {
 protected:
  DirectoryCountTest() {
    script_.rows = {{u"CN=PC1,DC=corp"}, {u"CN=PC2,DC=corp"}};
    EXPECT_TRUE(app_->ConnectEngine());
  }
  // The directory as the count left it, once the count has stored its time.
  int32_t WaitForStoredCount() {
    int32_t time = 0;
    // A failed read and a time of 0 both mean that no count is stored yet. A test therefore has to
    // set the time to 0 first, or an old time would end the loop at once.
    while (app_->Core()->GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", &time) != 0 || time == 0) {
      std::this_thread::yield();
    }
    // The comparison is exact, so the clock has to read the same second here as when the count
    // stored its time.
    EXPECT_EQ(time, static_cast<int32_t>(_time64(nullptr)));
    int32_t count = -1;
    EXPECT_EQ(app_->Core()->GetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInAD", &count), 0u);
    return count;
  }

  adsi::DirectoryScript script_;
};

TEST_F(DirectoryCountTest, ANeverMadeCountRunsAndAWholeSmallDomainIsStored) {
  adsi::ScriptedDirectory directory(script_);
  // A stored time of 0 stands for a count that was never made, which makes one due.
  app_->Core()->SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", 0);
  app_->ScheduleAdComputerCount();
  EXPECT_EQ(WaitForStoredCount(), 2);
  EXPECT_EQ(directory.Use().opens, 1);
}

TEST_F(DirectoryCountTest, ACountWithinThirtyDaysStartsNothing) {
  adsi::ScriptedDirectory directory(script_);
  const auto now = static_cast<int32_t>(_time64(nullptr));
  // The age is exactly the interval, the oldest that still counts as recent; the edge belongs to
  // the side that starts nothing.
  app_->Core()->SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime",
                               now - static_cast<int32_t>(kAdCountIntervalSeconds));
  app_->ScheduleAdComputerCount();
  // A count made now shows whether the one before had started too.
  app_->Core()->SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInADLastTime", 0);
  // With -1 stored, the 2 read below can only come from a new count.
  app_->Core()->SetPropertyInt(u"zemrocfg://zemro5/Lan/ComputersInAD", -1);
  app_->ScheduleAdComputerCount();
  EXPECT_EQ(WaitForStoredCount(), 2);
  // One open belongs to the second call. If the first had started a count as well, there would be
  // two.
  EXPECT_EQ(directory.Use().opens, 1);
}

}  // namespace
