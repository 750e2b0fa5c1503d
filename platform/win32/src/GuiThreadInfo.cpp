/*
 * Reports a thread's active, focused and capturing windows, copied from its queue under the shared
 * lock.
 */
#include "win32/GuiThreadInfo.h"

#include "SharedState.h"
#include "crt/LastError.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

using namespace win32::detail;

BOOL GetGUIThreadInfo(DWORD threadId, GUITHREADINFO* info) {
  if (info == nullptr || info->cbSize != sizeof(GUITHREADINFO)) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  // Thread 0 stands for the foreground window's thread. Without a foreground window the id stays 0
  // and the call fails with ERROR_INVALID_PARAMETER.
  if (threadId == 0) {
    const HWND foreground = GetForegroundWindow();
    threadId = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  }
  std::lock_guard guard(GetState().lock);
  const std::shared_ptr<ThreadQueue> queue = threadId != 0 ? FindQueue(threadId) : nullptr;
  if (!queue) {
    return crt::FailWith<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
  }
  *info = GUITHREADINFO{};
  info->hwndActive = queue->active;
  info->hwndFocus = queue->focus;
  info->hwndCapture = queue->capture;
  return TRUE;
}
