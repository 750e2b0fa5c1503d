#pragma once

// The safe-browsing desktop settings' host in the running program: the desktop shortcut of the safe browser and
// its hot key, registered on the tray window.

#include "settings/adapters/sandbox/SandmoorDesktopHost.h"

class CSystemTray;

class AppSandmoorDesktopHost final : public SandmoorDesktopHost {
 public:
  explicit AppSandmoorDesktopHost(CSystemTray& tray) : tray_(tray) {}

  bool CreateSandmoorBrowserShortcut(bool create) override;
  bool RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) override;

 private:
  CSystemTray& tray_;
};
