/*
 * Keeps a list of CBT hooks for each thread and runs them when a window is created. Creation calls
 * the latest hook alone, and that hook reaches the earlier ones through CallNextHookEx.
 */
#include "win32/Hooks.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/LastError.h"
#include "win32/MessageQueue.h"
#include "win32/Win32Errors.h"

namespace {

struct Hook {
  HHOOK handle;
  HOOKPROC procedure;
};

// Innermost (latest) hook last.
thread_local std::vector<Hook> t_hooks;
// Shared by all threads, so handles differ even between the separate lists.
std::atomic<uintptr_t> g_nextHook{0x30000};

}  // namespace

HHOOK SetWindowsHookExW(int hookType, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  if (hookType != WH_CBT || !procedure || threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK handle = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(4));
  t_hooks.push_back({handle, procedure});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto erased = std::erase_if(t_hooks, [&](const Hook& installed) { return installed.handle == hook; });
  if (erased == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto self =
      std::find_if(t_hooks.rbegin(), t_hooks.rend(), [&](const Hook& installed) { return installed.handle == hook; });
  // The search runs from the latest hook to the earliest, so the next one is the one installed
  // before. With A, B and C installed in that order, B leads to A, and A gives 0.
  if (self == t_hooks.rend() || std::next(self) == t_hooks.rend()) {
    return 0;
  }
  // Copied, because the procedure may add or remove hooks and so move the list's elements.
  auto next = *std::next(self);
  return next.procedure(code, wParam, lParam);
}

namespace win32::detail {

bool RunCreateHooks(HWND window, CREATESTRUCTW& create) {
  if (t_hooks.empty()) {
    return true;
  }
  CBT_CREATEWNDW record{&create, nullptr};
  auto innermost = t_hooks.back();
  // The hook gets a pointer to the creation data and can change it; a nonzero answer refuses the
  // window.
  return innermost.procedure(HCBT_CREATEWND, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&record)) == 0;
}

}  // namespace win32::detail
