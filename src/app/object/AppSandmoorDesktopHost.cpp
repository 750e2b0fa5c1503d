/*
 * Forwards both calls to namesakes in namespace app; without that qualifier the methods would call
 * themselves. The tray's window handle is read at each call.
 */
#include "app/object/AppSandmoorDesktopHost.h"

#include "app/object/SandmoorBrowserShortcut.h"
#include "app/object/SandmoorHotKey.h"
#include "notify/core/CSystemTray.h"

bool AppSandmoorDesktopHost::CreateSandmoorBrowserShortcut(bool create) {
  return app::CreateSandmoorBrowserShortcut(create);
}

bool AppSandmoorDesktopHost::RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) {
  return app::RegisterSandmoorHotKey(tray_.m_hWnd, enabled, ctrl, alt, shift, win, key);
}
