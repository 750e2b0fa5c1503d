#include "app/object/SingleInstance.h"

#include <cstdio>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "notify/core/TrayWindowMessages.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

// Errors that say the event is someone else's: invalid function, access denied, sharing violation and
// already exists.
bool MeansAnotherInstance(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_ALREADY_EXISTS;
}

void ForwardToRunningInstance(const StartupSwitches& switches) {
  HWND tray = FindWindowW(kTrayWindowClass, nullptr);
  if (tray == nullptr) {
    return;
  }
  if (switches.sandmoorBrowser) {
    SendMessageW(tray, WM_ZM_SANDMOOR_BROWSER, 0, 1);
  } else if (switches.vpn) {
    COPYDATASTRUCT request{kStartTunnelixCopyDataTag, 0, nullptr};
    SendMessageW(tray, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request));
  }
}

}  // namespace

SingleInstanceVerdict JudgeSingleInstanceEvent(HANDLE event, DWORD error, bool showUi) {
  if (event != nullptr && !MeansAnotherInstance(error)) {
    return {};
  }
  return {true, event != nullptr && error != ERROR_INVALID_FUNCTION && showUi};
}

bool CheckSingleInstance(const StartupSwitches& switches, HANDLE& event) {
  event = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 0);
  const DWORD error = GetLastError();
  const SingleInstanceVerdict verdict = JudgeSingleInstanceEvent(event, error, switches.showUi);
  if (!verdict.anotherRuns) {
    return false;
  }
  if (verdict.signalIt) {
    SetEvent(event);
  }
  ForwardToRunningInstance(switches);
  // The home program ends here without a word; started from a terminal, a user would not know why.
  std::fputs(
      "zemroui: the program runs already in this machine prefix: this start was handed over to it and ran nothing\n",
      stderr);
  return true;
}
