// The application's notification sinks as the simulated engine reaches them, and the broadcast they use.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/AppNotifications.h"
#include "app/object/CTrayWnd.h"
#include "app/object/Zm5_App.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/Zm5_AppTestFixture.h"
#include "enginesim/DataLibraryControl.h"
#include "notify/core/CSystemTray.h"
#include "win32/testing/MessagePump.h"

namespace {

class AppNotificationsAppTest : public apptest::Zm5_AppTest {
 protected:
  // From a thread of the engine's own, which the export joins.
  uint32_t Raise(const char* slot, const char* arguments) const {
    const auto raise = reinterpret_cast<enginesim::RaiseNotificationFunction>(
        GetProcAddress(control_, enginesim::kRaiseNotificationExport));
    return raise(slot, arguments);
  }
};

TEST_F(AppNotificationsAppTest, ConnectingRegistersTheSinksWhichKeepTheirGatesUntilTheTrayIsMade) {
  ASSERT_TRUE(app_->ConnectEngine());
  EXPECT_EQ(Raise("IsUiReady", "[0]"), kFirewallUiNotReady);
  EXPECT_EQ(Raise("OnShowScanPage", "[]"), kNotificationNotReady);
  EXPECT_EQ(Raise("Reserved15", "[1, 2, 3, 4]"), 0u);
  EXPECT_FALSE(app_->Notifications().TrayReady());

  app_->CreateMainWindow();
  EXPECT_TRUE(app_->Notifications().TrayReady());
  // Now the slot sends its page command to the tray window, whose thread serves it while the engine's waits.
  std::atomic<bool> raised = false;
  uint32_t answer = 1;
  std::thread engine([&] {
    answer = Raise("OnShowScanPage", "[]");
    raised = true;
  });
  while (!raised) {
    win32::testing::DispatchPending();
  }
  engine.join();
  EXPECT_EQ(answer, 0u);
  EXPECT_EQ(Raise("IsUiReady", "[0]"), kFirewallUiNotReady) << "the page pool is not loaded";
}

TEST_F(AppNotificationsAppTest, ABroadcastFromAnEngineThreadWithNoHtmlWindowReachesTheTrayWindow) {
  ASSERT_TRUE(app_->OwnerWindow().CreateHidden());
  ASSERT_TRUE(app_->TrayIcon().Create(&app_->OwnerWindow(), nullptr, u"", u"", u"", false));
  int answer = -1;
  std::thread engine([&] { answer = apptest::Context(*app_).BroadcastNotification(AppEvent::kFirewallChanged, 5); });
  engine.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(TrayEvents(), std::vector<WPARAM>{8});
}

}  // namespace
