/*
 * Opens the Explorer scan window through ShowExplorerScanWindow and checks what it does to the
 * place that holds the window. A first call shows the window, a second keeps it and sends it a
 * notification, and closing it leaves a message for the tray. A plain window plays the tray, and a
 * derived dialog records the notifications it is sent. The last test checks the register of tasks
 * started by the user interface, which needs no window.
 */
#include "scan/ZmDlg_ExplorerScan.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "htmlui/testing/EnginePrefix.h"
#include "htmlui/testing/RecordingApp.h"
#include "notify/TrayWindowMessages.h"
#include "scan/UiStartedScanTasks.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

// Shows its own page and keeps the groups the window was told.
class RecordingExplorerScan : public ZmDlg_ExplorerScan {
 public:
  RecordingExplorerScan(HWND tray, std::vector<int>& told) : ZmDlg_ExplorerScan(tray), told_(told) {
    SetHtmlText("<html><body><div id=tasks>scanning</div></body></html>");
  }
  void SendNotification(int group, LPARAM value) override {
    // Recorded first and then passed on, so the window still reacts as it would without the
    // recording.
    told_.push_back(group);
    ZmDlg_ExplorerScan::SendNotification(group, value);
  }

 private:
  // Refers to the fixture's list, so the window has to be gone before the fixture is.
  std::vector<int>& told_;
};

HWND MakeTrayStandIn() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = u"ZmExplorerScanTestTray";
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, u"ZmExplorerScanTestTray", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

class ZmDlg_ExplorerScanTest : public ::testing::Test {
 protected:
  // The tray window goes first; then whatever is still queued is thrown away, so no message
  // reaches the next test.
  ~ZmDlg_ExplorerScanTest() override {
    DestroyWindow(tray_);
    win32::testing::DiscardPending();
  }

  // Looks for this one message without waiting and removes it, so a true answer uses up the close
  // it reports.
  bool TrayHeardTheClose() {
    MSG message;
    return PeekMessageW(&message, tray_, WM_ZM_EXPLORER_SCAN_CLOSED, WM_ZM_EXPLORER_SCAN_CLOSED, PM_REMOVE) != FALSE;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::RecordingApp app_;
  HWND tray_ = MakeTrayStandIn();
  std::vector<int> told_;
};

TEST_F(ZmDlg_ExplorerScanTest, OneWindowIsOpenedThenToldTheTasksChangedAndTellsTheTrayItClosed) {
  std::unique_ptr<CWnd> held = std::make_unique<RecordingExplorerScan>(tray_, told_);
  // Kept to compare the object's identity later, since a replaced window would leave a different
  // pointer in the holder.
  CWnd* const first = held.get();
  ShowExplorerScanWindow(held, tray_);
  ASSERT_NE(held->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(held->GetSafeHwnd()));
  EXPECT_TRUE(told_.empty()) << "a new window reads the tasks as it opens";
  ShowExplorerScanWindow(held, tray_);
  EXPECT_EQ(held.get(), first) << "the open window serves the next scan";
  EXPECT_EQ(told_, std::vector<int>{1});
  EXPECT_EQ(GetForegroundWindow(), held->GetSafeHwnd());
  // Asked before the window is destroyed, so the message found afterwards can only come from the
  // close.
  EXPECT_FALSE(TrayHeardTheClose());
  held->DestroyWindow();
  EXPECT_TRUE(TrayHeardTheClose());
}

TEST_F(ZmDlg_ExplorerScanTest, AnEmptyPlaceGetsAnExplorerScanWindow) {
  std::unique_ptr<CWnd> held;
  ShowExplorerScanWindow(held, tray_);
  EXPECT_NE(dynamic_cast<ZmDlg_ExplorerScan*>(held.get()), nullptr);
}

TEST(UiStartedScanTasksTest, ARegisteredTaskIsKnownAsStartedByTheUserInterface) {
  // Has to come before the registration, which nothing in this test takes back.
  EXPECT_FALSE(IsUiStartedScanTask(u"{0000-ui-test}"));
  RegisterUiStartedScanTask(u"{0000-ui-test}");
  EXPECT_TRUE(IsUiStartedScanTask(u"{0000-ui-test}"));
  // Identifiers are compared exactly, with regard to case.
  EXPECT_FALSE(IsUiStartedScanTask(u"{0000-UI-TEST}"));
}

}  // namespace
