#pragma once

// The secure desktop as the tray's pipe server sees it: the process's desktop shell, plus the keyboard bridge and
// the taskbar's thread the tray owns, started with the other threads of a desktop just made and stopped by the
// tray's stop event.

#include "crt/Lock.h"
#include "sandbox/securedesktop/tray/KeyboardBridge.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "sandbox/securedesktop/tray/SecureDesktopTaskbarThread.h"

namespace notify {

class TrayDesktopHost final : public SecureDesktopHost {
 public:
  TrayDesktopHost(SecureDesktopHost& shell, HANDLE stopEvent)
      : shell_(shell), keyboard_(stopEvent), taskbar_(shell, stopEvent) {}

  bool DesktopPresent() override { return shell_.DesktopPresent(); }
  bool CreateDesktop() override { return shell_.CreateDesktop(); }
  void SwitchToDesktop() override { shell_.SwitchToDesktop(); }
  void SwitchToDefault() override { shell_.SwitchToDefault(); }
  // Once: the keyboard bridge, then the taskbar's thread, which serves the taskbar after the shell's own threads
  // registered the desktop's shell.
  void StartDesktopThreads() override;
  void SetRequesterEvent(const std::u16string& name) override { shell_.SetRequesterEvent(name); }
  void PostTaskbarEvent(WPARAM event, LPARAM value) override { shell_.PostTaskbarEvent(event, value); }
  void StartBrowser(uint32_t flags, uint16_t language, const std::optional<std::u16string>& startText) override {
    shell_.StartBrowser(flags, language, startText);
  }

  size_t KeyboardWorkers();

 private:
  SecureDesktopHost& shell_;
  crt::Mutex mutex_;
  KeyboardBridge keyboard_ ZM_GUARDED_BY(mutex_);
  SecureDesktopTaskbarThread taskbar_ ZM_GUARDED_BY(mutex_);
};

}  // namespace notify
