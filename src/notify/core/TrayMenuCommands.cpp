/*
 * Carries out tray menu commands, either by calling the engine's interfaces directly or by handing
 * a command text to the sink. The state is read again when the command runs, so it does not depend
 * on what the menu showed when it opened.
 */
#include "notify/core/TrayMenuCommands.h"

#include <string>

#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/ShieldTable.h"
#include "suite/base/Base.h"
#include "win32/Recorders.h"
#include "win32/WindowStyles.h"

namespace notify {
namespace {

constexpr DWORD kProviderRunning = 3;
constexpr UINT kLockQuestionText = 556;
constexpr int32_t kUpdateArea = 406;

void SwitchShieldOn(TrayCommandSink& sink, IZemroCore& core, const std::u16string& name) {
  // The enabled property is written even for a shield that already runs. Start follows only when
  // the state could be read and is not 3.
  core.SetProviderPropertyInt(name.c_str(), settings_keys::kProviderEnabled, 1);
  if (IZemroProvider* provider = core.GetProvider(name.c_str())) {
    ProviderStateRecord record{};
    if (provider->GetState(&record) == 0 && record.state != kProviderRunning) {
      provider->Start();
    }
    return;
  }
  // Reached only for a name without a provider; of those, just the firewall has something to
  // switch on.
  IZemroFirewall* firewall = sink.EngineFirewall();
  if (name == kFirewallShield && firewall != nullptr && !firewall->IsEnabled()) {
    firewall->Enable(TRUE);
  }
}

}  // namespace

void SwitchAllShieldsOn(TrayCommandSink& sink) {
  IZemroCore* core = sink.EngineCore();
  if (core == nullptr) {
    return;
  }
  for (const ShieldRow& row : kShieldTable) {
    if (basIsComponentInstalled(std::u16string(row.component).c_str())) {
      SwitchShieldOn(sink, *core, std::u16string(row.name));
    }
  }
}

void ToggleInternetLock(TrayCommandSink& sink) {
  IZemroFirewall* firewall = sink.EngineFirewall();
  if (firewall == nullptr) {
    return;
  }
  int32_t locked = 0;
  // An unreadable lock counts as unlocked, so the user is asked before the command to lock is
  // sent.
  if (firewall->GetPropertyInt(settings_keys::kInternetLock, &locked) != 0) {
    locked = 0;
  }
  // The question is evaluated only when the lock is off, so unlocking shows no box. Any answer but
  // yes leaves the lock as it was.
  if (locked == 0 &&
      sink.ShowTrayMessageBox(sink.LoadTrayText(kLockQuestionText), MB_YESNO | MB_ICONQUESTION, nullptr) != IDYES) {
    return;
  }
  sink.RunTrayCommand(locked != 0 ? u"app:set_network_lock:off" : u"app:set_network_lock:on", 0);
}

void RunUpdateCommand(TrayCommandSink& sink, const std::u16string& command) {
  // The gate comes first; when it is not passed, no command is run.
  if (sink.PassSettingsPassword(kUpdateArea)) {
    sink.RunTrayCommand(command, 0);
  }
}

}  // namespace notify
