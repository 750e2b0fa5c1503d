/*
 * Drives the tray window through real window messages and checks what reaches a recording command
 * sink. The fixture joins a tray to that sink, and tests either send a message, which is handled
 * before the call returns, or post one and pump the queue. The recorded lines then show which
 * commands ran, in what order and with which arguments. The tray, its messages and the shutdown
 * flag belong to the process and the test's thread, so the fixture cleans up around each test.
 */
#include "notify/CSystemTray.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "machine/TemporaryPrefix.h"
#include "notify/AppShutdown.h"
#include "notify/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

class RecordingSink final : public TrayCommandSink {
 public:
  void RunTrayCommand(const std::u16string& command, WPARAM wParam) override {
    // The parameter becomes one character counted up from '0', so it reads as a digit just for 0
    // to 9; 2 gives "2".
    calls.push_back(u"command " + command + u" " + std::u16string(1, static_cast<char16_t>(u'0' + wParam)));
  }
  void OpenMainWindow() override { calls.push_back(u"open"); }
  void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) override {
    calls.push_back(u"sandmoor [" + url + u"] " + (fromDesktop ? u"desktop" : u"list"));
  }

  std::vector<std::u16string> calls;
};

class CSystemTrayTest : public ::testing::Test {
 protected:
  // The shutdown flag is global to the process. The exit test sets it, so it is cleared on both
  // sides of a test.
  CSystemTrayTest() { notify::SetShuttingDown(false); }
  ~CSystemTrayTest() override {
    notify::SetShuttingDown(false);
    // The destructor body runs before the members go, so leftover messages are dropped while the
    // tray still exists.
    win32::testing::DiscardPending();
  }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects machine_;
  RecordingSink sink_;
  // Declared last because it holds the sink: members are destroyed in reverse order, so the sink
  // outlives the tray.
  CSystemTray tray_{sink_};
};

TEST_F(CSystemTrayTest, TheWindowIsFoundByItsClassAndTitle) {
  ASSERT_TRUE(tray_.Create(nullptr));
  EXPECT_EQ(FindWindowW(kTrayWindowClass, nullptr), tray_.GetSafeHwnd());
  EXPECT_EQ(FindWindowW(nullptr, kTrayWindowTitle), tray_.GetSafeHwnd());
  EXPECT_FALSE(IsWindowVisible(tray_.GetSafeHwnd()));
  EXPECT_FALSE(tray_.IsIconHidden());
  tray_.HideIcon();
  EXPECT_TRUE(tray_.IsIconHidden());
}

TEST_F(CSystemTrayTest, QueuedCommandsRunInOrderWhenTheirMessagesArrive) {
  ASSERT_TRUE(tray_.Create(nullptr));
  EXPECT_TRUE(tray_.PostCommand(u"first", 1));
  EXPECT_TRUE(tray_.PostCommand(u"second", 2));
  // Posting must not run a command on the spot; the calls appear once the queue is dispatched.
  EXPECT_TRUE(sink_.calls.empty());
  win32::testing::DispatchPending();
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"command first 1", u"command second 2"}));
}

TEST_F(CSystemTrayTest, TheRequestsOfASecondStart) {
  ASSERT_TRUE(tray_.Create(nullptr));
  const HWND window = tray_.GetSafeHwnd();
  // The tag alone carries the request, with no data behind it. A known tag is answered TRUE and an
  // unknown one FALSE, and the unknown one leaves no recorded call.
  COPYDATASTRUCT vpn{kStartTunnelixCopyDataTag, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&vpn)), TRUE);
  COPYDATASTRUCT other{0x10203040, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), FALSE);
  // A zero wParam means no address, hence "[]", and an lParam of 1 marks the request as coming
  // from the desktop.
  SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, 0, 1);
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"command start_tunnelix 0", u"sandmoor [] desktop"}));
}

TEST_F(CSystemTrayTest, UnpairingTheDeviceRunsTheAccountDisconnection) {
  ASSERT_TRUE(tray_.Create(nullptr));
  SendMessageW(tray_.GetSafeHwnd(), WM_ZM_UNPAIR_DEVICE, 0, 0);
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"command app:account_disconnect 0"});
}

TEST_F(CSystemTrayTest, AnAddressIsReadOnlyFromASenderOnTheTraysThread) {
  ASSERT_TRUE(tray_.Create(nullptr));
  const HWND window = tray_.GetSafeHwnd();
  const char16_t address[] = u"https://example.test/";
  SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, reinterpret_cast<WPARAM>(address), 0);
  // Another thread stands for another process, whose pointer means nothing here: it is never read.
  std::thread other([window] { SendMessageW(window, WM_ZM_SANDMOOR_BROWSER, 0xDEAD0000, 0); });
  // A message sent from another thread is delivered only while this thread handles messages, and
  // the sender blocks until then. Joining before this loop would therefore deadlock. The first
  // call is already recorded, so the loop waits for the second.
  while (sink_.calls.size() < 2) {
    win32::testing::DispatchPending();
  }
  other.join();
  EXPECT_EQ(sink_.calls, (std::vector<std::u16string>{u"sandmoor [https://example.test/] list", u"sandmoor [] list"}));
}

TEST_F(CSystemTrayTest, TheExitCommandShutsDownBeforeQuitting) {
  ASSERT_TRUE(tray_.Create(nullptr));
  SendMessageW(tray_.GetSafeHwnd(), WM_CLOSE, 0, 0);
  // The low four bits of a WM_SYSCOMMAND wParam are used by the system, so SC_CLOSE must be
  // recognised with them masked off. Neither close request may destroy the window.
  SendMessageW(tray_.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE | 0x3, 0);
  EXPECT_TRUE(IsWindow(tray_.GetSafeHwnd()));
  SendMessageW(tray_.GetSafeHwnd(), WM_COMMAND, ID_TRAY_EXIT, 0);
  EXPECT_TRUE(notify::IsShuttingDown());
  MSG message{};
  // The filter looks for WM_QUIT alone, and removing it keeps it from the next test's message
  // loops.
  EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(CSystemTrayTest, EachSignalOfTheSingleInstanceEventOpensTheMainWindow) {
  HANDLE held = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(tray_.Create(nullptr));
  // A second handle to the same event id plays the second start: setting it must wake the tray,
  // which was created earlier.
  HANDLE second = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 1);
  ASSERT_NE(second, nullptr);
  SetEvent(second);
  // GetMessageW blocks until something arrives, so no polling is needed, but the test hangs if the
  // signal never leads to a message.
  while (sink_.calls.empty()) {
    MSG message{};
    GetMessageW(&message, nullptr, 0, 0);
    DispatchMessageW(&message);
  }
  EXPECT_EQ(sink_.calls, std::vector<std::u16string>{u"open"});
  CloseHandle(second);
  CloseHandle(held);
}

}  // namespace
