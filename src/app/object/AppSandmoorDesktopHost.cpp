#include "app/object/AppSandmoorDesktopHost.h"

#include "app/object/Zm5_App.h"

bool AppSandmoorDesktopHost::CreateSandmoorBrowserShortcut(bool create) {
  return app_.CreateSandmoorBrowserShortcut(create);
}

bool AppSandmoorDesktopHost::RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) {
  return app_.RegisterSandmoorHotKey(enabled, ctrl, alt, shift, win, key);
}
