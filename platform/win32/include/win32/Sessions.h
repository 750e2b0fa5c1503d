#pragma once

// Terminal-services sessions: the machine's sessions from a settable list (a disconnected services
// session 0 and the active console session 1 unless a test says otherwise), the session of a process,
// and session changes injected by tests, which reach the windows registered for them.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

enum WTS_CONNECTSTATE_CLASS {
  WTSActive,
  WTSConnected,
  WTSConnectQuery,
  WTSShadow,
  WTSDisconnected,
  WTSIdle,
  WTSListen,
  WTSReset,
  WTSDown,
  WTSInit
};

struct WTS_SESSION_INFOW {
  DWORD SessionId = 0;
  LPWSTR pWinStationName = nullptr;
  WTS_CONNECTSTATE_CLASS State = WTSActive;
};
using PWTS_SESSION_INFOW = WTS_SESSION_INFOW*;

inline const HANDLE WTS_CURRENT_SERVER_HANDLE = nullptr;
inline constexpr DWORD NOTIFY_FOR_THIS_SESSION = 0;
inline constexpr DWORD NOTIFY_FOR_ALL_SESSIONS = 1;
inline constexpr WPARAM WTS_CONSOLE_CONNECT = 0x1;
inline constexpr WPARAM WTS_CONSOLE_DISCONNECT = 0x2;
inline constexpr WPARAM WTS_REMOTE_CONNECT = 0x3;
inline constexpr WPARAM WTS_REMOTE_DISCONNECT = 0x4;
inline constexpr WPARAM WTS_SESSION_LOGON = 0x5;
inline constexpr WPARAM WTS_SESSION_LOGOFF = 0x6;
inline constexpr WPARAM WTS_SESSION_LOCK = 0x7;
inline constexpr WPARAM WTS_SESSION_UNLOCK = 0x8;

BOOL WTSRegisterSessionNotification(HWND window, DWORD flags);
BOOL WTSUnRegisterSessionNotification(HWND window);
// The list is one block: free it with WTSFreeMemory.
BOOL WTSEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOW* sessions, DWORD* count);
void WTSFreeMemory(PVOID memory);
DWORD WTSGetActiveConsoleSessionId();
// This process and the processes it can see run in the current session; an unknown process fails with 87.
BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId);

namespace win32 {

struct SessionEntry {
  DWORD id = 0;
  std::u16string stationName;
  WTS_CONNECTSTATE_CLASS state = WTSActive;
};

// Sets the machine's sessions and the current one for its lifetime and puts the previous ones back.
class ScopedSessions {
 public:
  ScopedSessions(std::vector<SessionEntry> sessions, DWORD currentSession);
  ~ScopedSessions();
  ScopedSessions(const ScopedSessions&) = delete;
  ScopedSessions& operator=(const ScopedSessions&) = delete;

 private:
  std::vector<SessionEntry> previousSessions_;
  DWORD previousCurrent_;
};

// Posts WM_WTSSESSION_CHANGE to every registered window: those registered for all sessions, and those
// registered for this session when `sessionId` is the current one. Answers how many windows it reached.
int InjectSessionChange(WPARAM change, DWORD sessionId);

}  // namespace win32
