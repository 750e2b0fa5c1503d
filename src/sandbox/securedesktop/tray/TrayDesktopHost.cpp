#include "sandbox/securedesktop/tray/TrayDesktopHost.h"

#include "crt/Lock.h"

namespace notify {

void TrayDesktopHost::StartDesktopThreads() {
  // Two open requests may arrive on two pipe workers at once; one bridge and one taskbar serve the desktop.
  crt::MutexLock guard(mutex_);
  if (keyboard_.Workers() == 0) {
    keyboard_.Start();
  }
  const bool taskbarStarted = taskbar_.Start();
  shell_.StartDesktopThreads();
  if (taskbarStarted) {
    taskbar_.Release();
  }
}

size_t TrayDesktopHost::KeyboardWorkers() {
  crt::MutexLock guard(mutex_);
  return keyboard_.Workers();
}

}  // namespace notify
