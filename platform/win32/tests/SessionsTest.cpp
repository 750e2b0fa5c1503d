/*
 * Injects session changes and reads session listings to check the notification and enumeration
 * calls. In the first test, windows record the notices they get, so the recorded lists can be
 * compared once the queue is pumped. In the second, the default list is read, a scoped list of
 * three sessions replaces it, and after that scope the process is expected in session 1 again.
 */
#include "win32/Sessions.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;

TEST(Sessions, ChangesReachTheWindowsRegisteredForThem) {
  std::vector<std::pair<WPARAM, LPARAM>> thisSession;
  std::vector<std::pair<WPARAM, LPARAM>> allSessions;
  auto recorder = [](std::vector<std::pair<WPARAM, LPARAM>>& into) {
    return [&into](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      if (message == WM_WTSSESSION_CHANGE) {
        into.emplace_back(wParam, lParam);
      }
      return std::nullopt;
    };
  };
  HWND mine = CreateTestWindow(recorder(thisSession));
  HWND every = CreateTestWindow(recorder(allSessions));
  // Records into the same list as the all-sessions window, so a notice that reached this
  // unregistered window would show up there as an extra entry.
  HWND unregistered = CreateTestWindow(recorder(allSessions));
  ASSERT_TRUE(WTSRegisterSessionNotification(mine, NOTIFY_FOR_THIS_SESSION));
  ASSERT_TRUE(WTSRegisterSessionNotification(every, NOTIFY_FOR_ALL_SESSIONS));
  // The expected answers follow the registrations: session 1 matches both windows, while session 3
  // matches only the all-sessions one.
  EXPECT_EQ(win32::InjectSessionChange(WTS_SESSION_LOCK, 1), 2);
  EXPECT_EQ(win32::InjectSessionChange(WTS_REMOTE_CONNECT, 3), 1);
  win32test::PumpPending();
  EXPECT_EQ(thisSession, (std::vector<std::pair<WPARAM, LPARAM>>{{WTS_SESSION_LOCK, 1}}));
  EXPECT_EQ(allSessions, (std::vector<std::pair<WPARAM, LPARAM>>{{WTS_SESSION_LOCK, 1}, {WTS_REMOTE_CONNECT, 3}}));
  EXPECT_TRUE(WTSUnRegisterSessionNotification(mine));
  EXPECT_TRUE(WTSUnRegisterSessionNotification(every));
  EXPECT_FALSE(WTSUnRegisterSessionNotification(unregistered));
  EXPECT_EQ(win32::InjectSessionChange(WTS_SESSION_UNLOCK, 1), 0);
  for (HWND window : {mine, every, unregistered}) {
    DestroyWindow(window);
  }
}

TEST(Sessions, EnumeratesTheSettableList) {
  PWTS_SESSION_INFOW sessions = nullptr;
  DWORD count = 0;
  ASSERT_TRUE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count));
  ASSERT_EQ(count, 2U);
  EXPECT_EQ(std::u16string(sessions[1].pWinStationName), u"Console");
  EXPECT_EQ(sessions[1].State, WTSActive);
  WTSFreeMemory(sessions);
  EXPECT_EQ(WTSGetActiveConsoleSessionId(), 1U);
  {
    // The trailing 2 goes with the expectation below that the current process is in session 2
    // while this object lives.
    win32::ScopedSessions remote(
        {{0, u"Services", WTSDisconnected}, {1, u"Console", WTSConnected}, {2, u"RDP-Tcp#0", WTSActive}}, 2);
    ASSERT_TRUE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count));
    ASSERT_EQ(count, 3U);
    EXPECT_EQ(sessions[2].SessionId, 2U);
    EXPECT_EQ(std::u16string(sessions[2].pWinStationName), u"RDP-Tcp#0");
    WTSFreeMemory(sessions);
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    EXPECT_EQ(session, 2U);
  }
  DWORD session = 0;
  ASSERT_TRUE(ProcessIdToSessionId(static_cast<DWORD>(getppid()), &session));
  EXPECT_EQ(session, 1U);
  // Only the version argument differs from the calls above: 1 is accepted and 2 is refused.
  EXPECT_FALSE(WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 2, &sessions, &count));
  SetLastError(0);
  EXPECT_FALSE(ProcessIdToSessionId(0x7FFFFFF0, &session));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
