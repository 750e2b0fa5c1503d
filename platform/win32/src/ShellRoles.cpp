/*
 * Keeps the windows that play shell roles and tells registered hook windows when top-level windows
 * appear, go, activate, change title or are minimized or restored. The Note functions look up the
 * window and choose targets under the state lock, with the roles lock nested inside, then let both
 * go before Deliver sends or posts the SHELLHOOK message. The announced set pairs creation with
 * destruction, so an end is reported only for a window whose showing was noted.
 */
#include "win32/ShellRoles.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "SharedState.h"
#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "win32/Display.h"
#include "win32/UserDesktops.h"
#include "win32/Win32Errors.h"
#include "win32/WindowStyles.h"

namespace win32::detail {
namespace {

struct ShellRoles {
  std::mutex lock;
  std::vector<HWND> hookWindows;
  HWND shellWindow = nullptr;
  HWND taskmanWindow = nullptr;
  // The windows whose first showing was announced, so that their end is announced too.
  std::set<HWND> announced;
};

// Taken after the state lock, never before it.
ShellRoles& Roles() {
  static auto* roles = crt::NewModuleObject<ShellRoles>();
  return *roles;
}

bool IsShellWindowRecord(const WindowRecord& record) {
  return record.parent == nullptr && !record.messageOnly && record.owner == nullptr &&
         (record.exStyle & WS_EX_TOOLWINDOW) == 0 && (record.style & WS_CHILD) == 0;
}

// The rectangle has to reach or pass all four screen edges: on a 1920 by 1080 display,
// 0,0,1920,1080 covers it and 0,0,1920,1040 does not.
bool CoversScreen(const WindowRecord& record) {
  const Display display = CurrentDisplay();
  return record.rect.left <= 0 && record.rect.top <= 0 && record.rect.right >= display.screenWidth &&
         record.rect.bottom >= display.screenHeight;
}

// The hook windows on the desktop of the window, when the window is one a shell hears about.
std::vector<HWND> HookWindowsFor(const WindowRecord& record) ZM_REQUIRES(GetState().lock) {
  std::vector<HWND> targets;
  if (!IsShellWindowRecord(record)) {
    return targets;
  }
  std::lock_guard own(Roles().lock);
  for (HWND hook : Roles().hookWindows) {
    const auto hookRecord = FindWindowRecord(hook);
    if (hookRecord != nullptr && SameDesktop(hookRecord->desktop, record.desktop)) {
      targets.push_back(hook);
    }
  }
  return targets;
}

// With `info` the message is sent, because the pointer is to the caller's local variable and must
// stay valid until the target has handled it; otherwise the window handle is posted. Call it with
// no lock held, as a send can run window procedures.
void Deliver(const std::vector<HWND>& targets, WPARAM code, HWND window, SHELLHOOKINFO* info) {
  if (targets.empty()) {
    return;
  }
  const UINT message = RegisterWindowMessageW(u"SHELLHOOK");
  for (HWND target : targets) {
    if (info != nullptr) {
      SendMessageW(target, message, code, reinterpret_cast<LPARAM>(info));
    } else {
      PostMessageW(target, message, code, reinterpret_cast<LPARAM>(window));
    }
  }
}

void Notify(HWND window, WPARAM code) {
  std::vector<HWND> targets;
  {
    std::lock_guard guard(GetState().lock);
    if (const auto record = FindWindowRecord(window)) {
      targets = HookWindowsFor(*record);
      // A window that fills the screen gets the rude code in place of the plain one, so a hook
      // window hears of one activation, not two.
      if (code == HSHELL_WINDOWACTIVATED && CoversScreen(*record)) {
        code = HSHELL_RUDEAPPACTIVATED;
      }
    }
  }
  Deliver(targets, code, window, nullptr);
}

bool SetRole(HWND window, HWND ShellRoles::*role) {
  if (window != nullptr && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  std::lock_guard own(Roles().lock);
  Roles().*role = window;
  return true;
}

HWND GetRole(HWND ShellRoles::*role) {
  // The lambda holds the lock just for the read. A window that has since gone is answered as null,
  // though the stored handle stays.
  const HWND window = [role] {
    std::lock_guard own(Roles().lock);
    return Roles().*role;
  }();
  return IsWindow(window) ? window : nullptr;
}

}  // namespace

void NoteShellWindowShown(HWND window) {
  std::vector<HWND> targets;
  {
    std::lock_guard guard(GetState().lock);
    const auto record = FindWindowRecord(window);
    if (record == nullptr || !IsShellWindowRecord(*record)) {
      return;
    }
    {
      std::lock_guard own(Roles().lock);
      // insert reports false for a window already in the set, so hiding and showing it again
      // announces nothing until its destruction has removed it.
      if (!Roles().announced.insert(window).second) {
        return;
      }
    }
    targets = HookWindowsFor(*record);
  }
  Deliver(targets, HSHELL_WINDOWCREATED, window, nullptr);
}

void NoteShellWindowDestroyed(HWND window) {
  std::vector<HWND> targets;
  {
    std::lock_guard guard(GetState().lock);
    // This must run while the window still has its record; without one its hook and announced
    // entries are dropped but nobody is told.
    const auto record = FindWindowRecord(window);
    bool wasAnnounced = false;
    {
      std::lock_guard own(Roles().lock);
      wasAnnounced = Roles().announced.erase(window) == 1;
      // Done before the targets are chosen, so a hook window is not told of its own end.
      std::erase(Roles().hookWindows, window);
    }
    if (record == nullptr || !wasAnnounced) {
      return;
    }
    targets = HookWindowsFor(*record);
  }
  Deliver(targets, HSHELL_WINDOWDESTROYED, window, nullptr);
}

void NoteShellWindowActivated(HWND window) { Notify(window, HSHELL_WINDOWACTIVATED); }

void NoteShellWindowMinimizedOrRestored(HWND window) {
  std::vector<HWND> targets;
  SHELLHOOKINFO info{window, {}};
  {
    std::lock_guard guard(GetState().lock);
    if (const auto record = FindWindowRecord(window)) {
      targets = HookWindowsFor(*record);
      // Copied under the lock; an unknown window leaves the targets empty, so the blank rectangle
      // is never sent.
      info.rc = record->rect;
    }
  }
  Deliver(targets, HSHELL_GETMINRECT, window, &info);
}

void NoteShellWindowRetitled(HWND window) { Notify(window, HSHELL_REDRAW); }

}  // namespace win32::detail

using namespace win32::detail;

BOOL RegisterShellHookWindow(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard own(Roles().lock);
  // The list is kept free of duplicates, so a window gets each message once and one deregistration
  // is enough.
  if (std::ranges::find(Roles().hookWindows, window) == Roles().hookWindows.end()) {
    Roles().hookWindows.push_back(window);
  }
  return TRUE;
}

BOOL DeregisterShellHookWindow(HWND window) {
  std::lock_guard own(Roles().lock);
  return std::erase(Roles().hookWindows, window) == 1 ? TRUE : FALSE;
}

BOOL SetTaskmanWindow(HWND window) { return SetRole(window, &ShellRoles::taskmanWindow) ? TRUE : FALSE; }

BOOL SetShellWindow(HWND window) { return SetRole(window, &ShellRoles::shellWindow) ? TRUE : FALSE; }

HWND GetShellWindow() { return GetRole(&ShellRoles::shellWindow); }

HWND GetTaskmanWindow() { return GetRole(&ShellRoles::taskmanWindow); }
