/*
 * Passes the Sandmoor shortcut and hot key requests on to free functions of the same names.
 */
#include "app/object/SandmoorBrowserShortcut.h"
#include "app/object/SandmoorHotKey.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

bool Zm5_App::CreateSandmoorBrowserShortcut(bool create) { return app::CreateSandmoorBrowserShortcut(create); }

bool Zm5_App::RegisterSandmoorHotKey(int enabled, int ctrl, int alt, int shift, int win, BYTE key) {
  // The hot key is tied to the tray window, so systemTray_ must exist before this call.
  return app::RegisterSandmoorHotKey(systemTray_->m_hWnd, enabled, ctrl, alt, shift, win, key);
}
