// What the application does once a window has saved settings: the installed shields and the firewall take them
// over, the tray icon and silent mode follow them, and the engine and the main window's page are told.

#include "app/object/HtmlSetupState.h"
#include "app/object/ShieldSwitches.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "notify/core/CSystemTray.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kSettingsSavedEvent = 0x40027;

}  // namespace

void Zm5_App::OnSettingsSaved() {
  IZemroCore* core = Core();
  if (core != nullptr) {
    shieldSwitches_->ReloadInstalledShields(*core);
  }
  systemTray_->ApplyIconSettings();
  int32_t silent = 0;
  if (core != nullptr && core->GetPropertyInt(settings_keys::kSilentMode, &silent) == ERROR_SUCCESS) {
    shieldSwitches_->SetSilentMode(silent == 1, false, false);
  }
  if (core != nullptr) {
    core->SignalEvent(kSettingsSavedEvent, 1);
  }
  if (mainWindow_ != nullptr && mainWindow_->GetSafeHwnd() != nullptr && mainWindow_->IsWindowVisible() &&
      html_->htmlReady) {
    SendMessageW(mainWindow_->GetSafeHwnd(), WM_APP, EventCode(AppEvent::kProtectionChanged), 0);
  }
}
