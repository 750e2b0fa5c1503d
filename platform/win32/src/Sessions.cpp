/*
 * Keeps a process-wide picture of logon sessions and answers the WTS calls from it instead of
 * asking the system. The session list, the current session id and the notification registrations
 * share one mutex. ScopedSessions swaps in another list and current id for its lifetime, and
 * InjectSessionChange posts a change to the windows registered earlier. Enumeration hands out a
 * packed copy that the caller gives back to WTSFreeMemory.
 */
#include "win32/Sessions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

#include <signal.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Thread.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace {

struct Registration {
  HWND window = nullptr;
  DWORD flags = 0;
};

std::mutex g_mutex;
std::vector<win32::SessionEntry> g_sessions = {{0, u"Services", WTSDisconnected}, {1, u"Console", WTSActive}};
DWORD g_currentSession = 1;
std::vector<Registration> g_registrations;

// One block holding the records and, after them, their station names, as the caller frees it at once.
PWTS_SESSION_INFOW PackSessions(const std::vector<win32::SessionEntry>& sessions) {
  size_t bytes = sessions.size() * sizeof(WTS_SESSION_INFOW);
  for (const auto& session : sessions) {
    bytes += (session.stationName.size() + 1) * sizeof(WCHAR);
  }
  // An empty list still asks for one byte, since calloc may answer null for zero and the caller
  // would take that for lack of memory.
  auto* block = static_cast<BYTE*>(std::calloc(1, std::max<size_t>(bytes, 1)));
  if (!block) {
    return nullptr;
  }
  auto* records = reinterpret_cast<PWTS_SESSION_INFOW>(block);
  // Names start right after the last record. For the initial list that is 9 characters for
  // Services and 8 for Console, terminators included, so 17 WCHARs follow two records.
  auto* names = reinterpret_cast<WCHAR*>(block + sessions.size() * sizeof(WTS_SESSION_INFOW));
  for (size_t i = 0; i < sessions.size(); ++i) {
    const auto& name = sessions[i].stationName;
    std::copy(name.begin(), name.end(), names);
    names[name.size()] = u'\0';
    records[i].SessionId = sessions[i].id;
    records[i].pWinStationName = names;
    records[i].State = sessions[i].state;
    names += name.size() + 1;
  }
  return records;
}

bool ProcessExists(DWORD processId) {
  // Signal 0 delivers nothing and only checks that the process can be signalled. Id 0 is kept out
  // because kill would take it as the caller's process group.
  return processId == GetCurrentProcessId() || (processId != 0 && ::kill(static_cast<pid_t>(processId), 0) == 0);
}

}  // namespace

BOOL WTSRegisterSessionNotification(HWND window, DWORD flags) {
  if (!IsWindow(window) || flags > NOTIFY_FOR_ALL_SESSIONS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(g_mutex);
  g_registrations.push_back({window, flags});
  return TRUE;
}

BOOL WTSUnRegisterSessionNotification(HWND window) {
  std::lock_guard guard(g_mutex);
  // Registering does not look for duplicates, so a window registered twice has two entries, and
  // this takes away just the first of them.
  auto found = std::find_if(g_registrations.begin(), g_registrations.end(),
                            [&](const Registration& registration) { return registration.window == window; });
  if (found == g_registrations.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  g_registrations.erase(found);
  return TRUE;
}

BOOL WTSEnumerateSessionsW(HANDLE server, DWORD reserved, DWORD version, PWTS_SESSION_INFOW* sessions, DWORD* count) {
  if (server != WTS_CURRENT_SERVER_HANDLE || reserved != 0 || version != 1 || !sessions || !count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(g_mutex);
  *sessions = PackSessions(g_sessions);
  if (!*sessions) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *count = static_cast<DWORD>(g_sessions.size());
  return TRUE;
}

void WTSFreeMemory(PVOID memory) { std::free(memory); }

DWORD WTSGetActiveConsoleSessionId() {
  std::lock_guard guard(g_mutex);
  for (const auto& session : g_sessions) {
    if (session.stationName == u"Console") {
      return session.id;
    }
  }
  return 0xFFFFFFFF;
}

BOOL ProcessIdToSessionId(DWORD processId, DWORD* sessionId) {
  if (!sessionId || !ProcessExists(processId)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(g_mutex);
  *sessionId = g_currentSession;
  return TRUE;
}

namespace win32 {

// Nested objects must end in reverse order of their making, as each one puts back what it found.
ScopedSessions::ScopedSessions(std::vector<SessionEntry> sessions, DWORD currentSession) {
  std::lock_guard guard(g_mutex);
  previousSessions_ = std::exchange(g_sessions, std::move(sessions));
  previousCurrent_ = std::exchange(g_currentSession, currentSession);
}

ScopedSessions::~ScopedSessions() {
  std::lock_guard guard(g_mutex);
  g_sessions = std::move(previousSessions_);
  g_currentSession = previousCurrent_;
}

int InjectSessionChange(WPARAM change, DWORD sessionId) {
  std::vector<HWND> targets;
  {
    // The targets are copied so that posting happens without g_mutex held.
    std::lock_guard guard(g_mutex);
    for (const auto& registration : g_registrations) {
      // With current session 1, a change for session 2 reaches only the registrations for all
      // sessions, while one for session 1 reaches both kinds.
      if (registration.flags == NOTIFY_FOR_ALL_SESSIONS || sessionId == g_currentSession) {
        targets.push_back(registration.window);
      }
    }
  }
  int reached = 0;
  for (HWND window : targets) {
    reached += PostMessageW(window, WM_WTSSESSION_CHANGE, change, static_cast<LPARAM>(sessionId)) ? 1 : 0;
  }
  return reached;
}

}  // namespace win32
