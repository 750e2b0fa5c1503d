// What the application does once a window has saved settings: the installed shields and the firewall take them
// over, the tray icon and silent mode follow them, and the engine and the main window's page are told.

#include <string>

#include "app/object/HtmlSetupState.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/runtime/ProductState.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "notify/CSystemTray.h"
#include "settings/ShieldTable.h"
#include "win32/MessageQueue.h"

namespace {

constexpr const char16_t* kSilentModeSetting = u"zemrocfg://zemro5/Common/PropertySilent";
constexpr DWORD kSettingsSavedEvent = 0x40027;
constexpr WPARAM kEventProtectionChanged = 7;

}  // namespace

void Zm5_App::OnSettingsSaved() {
  IZemroCore* core = Core();
  if (core != nullptr) {
    ReloadInstalledShields(*core);
  }
  systemTray_->ApplyIconSettings();
  int32_t silent = 0;
  if (core != nullptr && core->GetPropertyInt(kSilentModeSetting, &silent) == ERROR_SUCCESS) {
    SetSilentMode(silent == 1, false, false);
  }
  if (core != nullptr) {
    core->SignalEvent(kSettingsSavedEvent, 1);
  }
  if (mainWindow_ != nullptr && mainWindow_->GetSafeHwnd() != nullptr && mainWindow_->IsWindowVisible() &&
      html_->htmlReady) {
    SendMessageW(mainWindow_->GetSafeHwnd(), WM_APP, kEventProtectionChanged, 0);
  }
}

void Zm5_App::ReloadInstalledShields(IZemroCore& core) {
  for (const ShieldRow& row : kShieldTable) {
    int32_t extra = 0;
    if (!productState_->IsComponentInstalled(core, std::u16string(row.component), &extra) || extra != 0) {
      continue;
    }
    if (row.name == kFirewallShield) {
      if (IZemroFirewall* firewall = Firewall()) {
        firewall->CommitChanges();
      }
    } else if (IZemroProvider* provider = core.GetProvider(std::u16string(row.name).c_str())) {
      provider->ReloadSettings();
    }
  }
}
