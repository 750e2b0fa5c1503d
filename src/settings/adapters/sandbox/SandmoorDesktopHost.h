#pragma once

// What the safe-browsing desktop's settings ask of the running application when they are saved: its browser
// shortcut on the desktop and its hot key on the tray window.

#include "crt/WinTypes.h"

class SandmoorDesktopHost {
 public:
  virtual ~SandmoorDesktopHost() = default;

  // Makes (`create`) or removes the shortcut; true when done.
  virtual bool CreateSandmoorBrowserShortcut(bool create) = 0;
  // Drops the hot key on the tray window and registers this one when `enabled`; true when registered.
  virtual bool RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) = 0;
};
