/*
 * Registers key combinations and posts WM_HOTKEY to their owner when one is pressed. All
 * registrations share one list behind a mutex, in which a combination appears once at most,
 * whichever window or thread holds it. An owner is a window, or the registering thread if no
 * window is given.
 */
#include "win32/HotKeys.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "crt/LastError.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace {

constexpr UINT kModifierKeys = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

struct HotKey {
  HWND window = nullptr;
  DWORD threadId = 0;
  int id = 0;
  UINT modifiers = 0;
  UINT virtualKey = 0;
};

std::mutex g_mutex;
std::vector<HotKey> g_hotKeys;

// Registrations without a window belong to their thread.
bool SameOwner(const HotKey& hotKey, HWND window) {
  return hotKey.window == window && (window || hotKey.threadId == GetCurrentThreadId());
}

}  // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Other flags are dropped, so they can't make two equal combinations look different.
  const UINT combination = modifiers & kModifierKeys;
  std::lock_guard guard(g_mutex);
  const bool taken = std::any_of(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& hotKey) {
    // Refused if anybody holds the combination or if this owner already uses the id; an existing
    // registration is not replaced.
    return (hotKey.modifiers == combination && hotKey.virtualKey == virtualKey) ||
           (SameOwner(hotKey, window) && hotKey.id == id);
  });
  if (taken) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  g_hotKeys.push_back({window, GetCurrentThreadId(), id, combination, virtualKey});
  return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
  std::lock_guard guard(g_mutex);
  auto found = std::find_if(g_hotKeys.begin(), g_hotKeys.end(),
                            [&](const HotKey& hotKey) { return SameOwner(hotKey, window) && hotKey.id == id; });
  if (found == g_hotKeys.end()) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
  }
  g_hotKeys.erase(found);
  return TRUE;
}

namespace win32 {

bool PressHotKey(UINT modifiers, UINT virtualKey) {
  HotKey taken;
  {
    std::lock_guard guard(g_mutex);
    auto found = std::find_if(g_hotKeys.begin(), g_hotKeys.end(), [&](const HotKey& hotKey) {
      // The modifiers must match exactly: Ctrl+Shift+K does not set off a registration for Ctrl+K.
      return hotKey.modifiers == (modifiers & kModifierKeys) && hotKey.virtualKey == virtualKey;
    });
    if (found == g_hotKeys.end()) {
      return false;
    }
    // Copied so that the message is posted after the lock is released.
    taken = *found;
  }
  const WPARAM id = static_cast<WPARAM>(taken.id);
  // Modifiers go in the low word and the key in the high one: MOD_CONTROL (2) with K (0x4B) gives
  // 0x004B0002.
  const LPARAM keys = MAKELPARAM(static_cast<WORD>(taken.modifiers), static_cast<WORD>(virtualKey));
  if (taken.window) {
    PostMessageW(taken.window, WM_HOTKEY, id, keys);
  } else {
    PostThreadMessageW(taken.threadId, WM_HOTKEY, id, keys);
  }
  // Says that the combination was registered, not that the message was delivered.
  return true;
}

}  // namespace win32
