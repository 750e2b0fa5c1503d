/*
 * Stops shields along one path: a guest check, an optional gate, the stop itself, then the restart
 * timer and the enabled property. Stopping all of them passes the gate once and then takes that
 * path for each running shield with the gate off. The firewall is recognised by its name and goes
 * to IZemroFirewall, while the other shields are looked up as providers in the core.
 */
#include "app/object/ShieldSwitches.h"

#include <optional>
#include <string>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/ProductState.h"
#include "app/object/ShieldTimers.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/CSystemTray.h"
#include "pages/ShieldControl.h"
#include "settings/SettingsPasswordGate.h"
#include "settings/ShieldTable.h"
#include "settings/ZmConsentRequest.h"
#include "settings/ZmDlg_Consent.h"
#include "suite/base/Base.h"
#include "suite/util/CZemroUtil.h"
#include "win32/MessageQueue.h"

namespace {

constexpr DWORD kStopRefused = 160;
constexpr DWORD kFirewallOff = 1;
constexpr DWORD kOnSecureDesktop = 1;
constexpr UINT kAllShieldsConsentText = 424;

bool IsSelfDefenseOn(IZemroCore& core) {
  int32_t on = 0;
  return core.GetPropertyInt(settings_keys::kSelfDefense, &on) == ERROR_SUCCESS && on != 0;
}

// The user's consent on the secure desktop to switching off what `subject` names.
bool AskShieldOffConsent(const std::u16string& subject) {
  ZmConsentRequest request;
  request.kind = kConsentShieldOff;
  request.argument = subject;
  // The request is shared with the dialog by address: it takes the subject in and brings the
  // answer back, and anything other than kConsentYes counts as a refusal.
  CallOnSecureDesktop(&ConsentDialogCallback, &request, kOnSecureDesktop);
  return request.result == kConsentYes;
}

// The gate in front of switching shields off: the shield settings' password when it guards them, else the
// consent while self-defence is on.
bool PassShieldOffGate(ZmAppContext& application, IZemroCore& core, const std::u16string& subject) {
  // The password replaces the consent: a user who has given it is not asked a second question.
  if (IsPasswordProtected(application, kAreaShieldSettings)) {
    return PassSettingsPassword(application, kAreaShieldSettings);
  }
  return !IsSelfDefenseOn(core) || AskShieldOffConsent(subject);
}

// The stop's status; nothing when there is no provider or firewall to stop.
std::optional<DWORD> StopShield(IZemroCore& core, IZemroFirewall* firewall, const std::u16string& name,
                                DWORD permanent) {
  // Only the firewall is told `permanent` here. A provider's Stop takes no such argument, so for
  // it the choice lives in the enabled property that StopProvider writes.
  if (name == kFirewallShield) {
    return firewall != nullptr ? std::optional<DWORD>(firewall->Disable(permanent)) : std::nullopt;
  }
  IZemroProvider* provider = core.GetProvider(name.c_str());
  return provider != nullptr ? std::optional<DWORD>(provider->Stop()) : std::nullopt;
}

// Doubt counts as running: a missing firewall or provider, or a state that cannot be read, answers
// true. StopAllProviders then still tries the stop, and StopShield reports when there was nothing
// to stop.
bool IsRunning(IZemroCore& core, IZemroFirewall* firewall, const std::u16string& name) {
  if (name == kFirewallShield) {
    return firewall == nullptr || firewall->GetState() != kFirewallOff;
  }
  IZemroProvider* provider = core.GetProvider(name.c_str());
  ProviderStateRecord record{};
  return provider == nullptr || provider->GetState(&record) != ERROR_SUCCESS || record.state != 0;
}

}  // namespace

bool ShieldSwitches::StopProvider(const std::u16string& name, DWORD durationMs, DWORD permanent, bool ask) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !CheckGuestAccess(core, context_.Util())) {
    return false;
  }
  if (ask && !PassShieldOffGate(context_, *core, ShieldDisplayName(name))) {
    return false;
  }
  const std::optional<DWORD> stopped = StopShield(*core, context_.Firewall(), name, permanent);
  // Returning here leaves the timer and the enabled property untouched, so a shield that did not
  // stop keeps an earlier schedule.
  if (!stopped || *stopped == kStopRefused) {
    return false;
  }
  const HWND tray = tray_.GetSafeHwnd();
  const UINT_PTR timer = ShieldRestartTimer(name);
  // A timer left from an earlier timed stop would otherwise start the shield again too soon, or in
  // spite of a permanent stop.
  KillTimer(tray, timer);
  // Written as 1 first, so a temporary stop undoes an earlier permanent one. A duration wins over
  // `permanent`: 600000 with 1 sets a ten-minute timer and leaves the shield enabled. Without a
  // duration only the low byte counts, so 1 disables it and 0x100 does not.
  core->SetProviderPropertyInt(name.c_str(), settings_keys::kProviderEnabled, 1);
  if (durationMs != 0) {
    SetTimer(tray, timer, durationMs, &RestartShieldTimerProc);
  } else if ((permanent & 0xFF) != 0) {
    core->SetProviderPropertyInt(name.c_str(), settings_keys::kProviderEnabled, 0);
  }
  return true;
}

bool ShieldSwitches::StopAllProviders(DWORD durationMs, DWORD permanent) {
  IZemroCore* core = context_.Core();
  if (core == nullptr || !CheckGuestAccess(core, context_.Util())) {
    return false;
  }
  if (!PassShieldOffGate(context_, *core, htmlui::LanguageString(kAllShieldsConsentText))) {
    return false;
  }
  for (const ShieldRow& row : kShieldTable) {
    const std::u16string name(row.name);
    int32_t extra = 0;
    // A component with a nonzero `extra` is passed over like one that is not installed, as in
    // ReloadInstalledShields. Shields already off are skipped too, so that their restart timers
    // and enabled settings stay as they were.
    if (context_.Product().IsComponentInstalled(*core, std::u16string(row.component), &extra) && extra == 0 &&
        IsRunning(*core, context_.Firewall(), name)) {
      // A shield the engine does not stop stays on; the others stop all the same.
      static_cast<void>(StopProvider(name, durationMs, permanent, false));
    }
  }
  // True says that the gate was passed, not that each shield stopped.
  return true;
}

bool ShieldSwitches::SetSilentMode(bool on, bool store, bool ask) {
  IZemroCore* core = context_.Core();
  if (core == nullptr) {
    return false;
  }
  if (ask && !PassSettingsPassword(context_, kAreaSettings)) {
    return false;
  }
  // Cancelled for on and off alike, so a timer from an earlier silent mode cannot act on the state
  // set here.
  KillTimer(tray_.GetSafeHwnd(), kSilentModeTimer);
  core->SetSilentMode(on ? TRUE : FALSE);
  // Without `store` the engine changes mode but the saved setting keeps its old value.
  if (store) {
    core->SetPropertyInt(settings_keys::kSilentMode, on ? 1 : 0);
  }
  if (context_.MainWindowHandle() != nullptr) {
    context_.BroadcastNotification(AppEvent::kProtectionChanged, 0);
  }
  return true;
}

void ShieldSwitches::ReloadInstalledShields(IZemroCore& core) {
  for (const ShieldRow& row : kShieldTable) {
    int32_t extra = 0;
    if (!context_.Product().IsComponentInstalled(core, std::u16string(row.component), &extra) || extra != 0) {
      continue;
    }
    if (row.name == kFirewallShield) {
      // A missing firewall object is passed over, as is a shield for which the core has no
      // provider.
      if (IZemroFirewall* firewall = context_.Firewall()) {
        firewall->CommitChanges();
      }
    } else if (IZemroProvider* provider = core.GetProvider(std::u16string(row.name).c_str())) {
      provider->ReloadSettings();
    }
  }
}
