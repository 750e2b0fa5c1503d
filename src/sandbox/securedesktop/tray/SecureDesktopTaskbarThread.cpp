/*
 * Runs the taskbar on its own thread in two steps: Start launches it and waits for the attempt to
 * make the taskbar, and Release lets it pump messages. The taskbar is destroyed on the thread that
 * made it.
 */
#include "sandbox/securedesktop/tray/SecureDesktopTaskbarThread.h"

#include "crt/Clock.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Waits.h"

namespace notify {

// Both events reset themselves and hold a signal until a wait takes it, so an early Release is not
// lost.
SecureDesktopTaskbarThread::SecureDesktopTaskbarThread(SecureDesktopHost& host, HANDLE stopEvent)
    : host_(host),
      stopEvent_(stopEvent),
      ready_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      start_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

SecureDesktopTaskbarThread::~SecureDesktopTaskbarThread() {
  if (thread_.joinable()) {
    thread_.join();
  }
  CloseHandle(ready_);
  CloseHandle(start_);
}

bool SecureDesktopTaskbarThread::Start() {
  if (thread_.joinable() || ready_ == nullptr || start_ == nullptr) {
    return false;
  }
  thread_ = std::thread([this] { SecureDesktopTaskbarLoop(); });
  WaitForSingleObject(ready_, kReadyWait);
  return true;
}

void SecureDesktopTaskbarThread::Release() { SetEvent(start_); }

void SecureDesktopTaskbarThread::SecureDesktopTaskbarLoop() {
  host_.MakeTaskbar();
  SetEvent(ready_);
  const HANDLE waits[] = {stopEvent_, start_};
  // Should both be set, the lower index wins: the stop skips serving.
  if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    ServeMessages();
  }
  host_.DestroyTaskbar();
}

void SecureDesktopTaskbarThread::ServeMessages() {
  for (;;) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        return;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Index 1 means new input; the stop event or a failed wait ends the loop.
    if (MsgWaitForMultipleObjects(1, &stopEvent_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) {
      return;
    }
  }
}

}  // namespace notify
