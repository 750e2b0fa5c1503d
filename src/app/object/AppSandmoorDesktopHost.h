#pragma once

// The safe-browsing desktop settings' host in the running program: the application's desktop shortcut and its
// hot key on the tray window.

#include "settings/adapters/sandbox/SandmoorDesktopHost.h"

class Zm5_App;

class AppSandmoorDesktopHost final : public SandmoorDesktopHost {
 public:
  explicit AppSandmoorDesktopHost(Zm5_App& app) : app_(app) {}

  bool CreateSandmoorBrowserShortcut(bool create) override;
  bool RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) override;

 private:
  Zm5_App& app_;
};
