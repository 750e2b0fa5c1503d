/*
 * Records which process a window is reported to belong to while a ScopedWindowProcess lives. An
 * answer of 0 means no entry, and GetWindowThreadProcessId then reports the current process.
 */
#include "win32/WindowProcesses.h"

#include <map>
#include <mutex>

namespace win32 {
namespace {

std::mutex g_mutex;
std::map<HWND, DWORD> g_attributed;

}  // namespace

DWORD AttributedProcessOf(HWND window) {
  std::lock_guard guard(g_mutex);
  auto found = g_attributed.find(window);
  return found == g_attributed.end() ? 0 : found->second;
}

ScopedWindowProcess::ScopedWindowProcess(HWND window, DWORD processId) : window_(window) {
  std::lock_guard guard(g_mutex);
  g_attributed[window] = processId;
}

ScopedWindowProcess::~ScopedWindowProcess() {
  std::lock_guard guard(g_mutex);
  g_attributed.erase(window_);
}

}  // namespace win32
