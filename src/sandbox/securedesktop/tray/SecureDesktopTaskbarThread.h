#pragma once

// The thread of the secure desktop's taskbar: it makes the taskbar, so the taskbar's window belongs to it, waits
// until the desktop's shell is registered, and then serves the taskbar's messages until WM_QUIT or the tray's
// stop event. The pipe's server only posts to the taskbar, so no pipe worker ever waits for this thread.

#include <thread>

#include "crt/WinTypes.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"

namespace notify {

class SecureDesktopTaskbarThread {
 public:
  static constexpr DWORD kReadyWait = 2000;

  SecureDesktopTaskbarThread(SecureDesktopHost& host, HANDLE stopEvent);
  // Joins the thread, which ends once the stop event is set: set it first.
  ~SecureDesktopTaskbarThread();
  SecureDesktopTaskbarThread(const SecureDesktopTaskbarThread&) = delete;
  SecureDesktopTaskbarThread& operator=(const SecureDesktopTaskbarThread&) = delete;

  // Starts the thread and gives it up to 2000 ms to make the taskbar; false when it runs already or cannot start.
  bool Start();
  // Lets the thread serve the taskbar's messages.
  void Release();

 private:
  void SecureDesktopTaskbarLoop();
  void ServeMessages();

  SecureDesktopHost& host_;
  HANDLE stopEvent_;
  HANDLE ready_;
  HANDLE start_;
  std::thread thread_;
};

}  // namespace notify
