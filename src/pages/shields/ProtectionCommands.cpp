/*
 * Carries out the protection commands of the pages by matching a command word in a table to a
 * handler, which gets the application context and the command's tokens. Handlers ask the context
 * for the engine on each call and return quietly when it is null. Shields are switched on in two
 * steps, first the enabled property, then the provider's start. The general repair runs the same
 * code as shields_on and hands its own command on, so the optional argument works alike for both
 * words. Several handlers end with a kProtectionChanged broadcast, on which subscribed pages
 * refresh.
 */
#include "pages/shields/ProtectionCommands.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UiResourceModules.h"
#include "pages/ShieldControl.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"

namespace {

constexpr UINT kShieldsFailedText = 359;
constexpr UINT kShieldFailedText = 391;
constexpr UINT kNoShieldStartedText = 392;
constexpr UINT kFirewallNameText = 4111;
constexpr const char16_t* kSecureDnsProvider = u"ZuzuvuRudOzavuv";

// The getter reaches the provider object, while the name addresses the same shield's properties,
// so both must belong to one shield. nameText is the string id used when the start fails.
struct ShieldEntry {
  IZemroProvider* (IZemroCore::*provider)();
  const char16_t* name;
  UINT nameText;
};

// The order in which shields_on tries them and names them when they fail.
constexpr std::array<ShieldEntry, 8> kShields{{
    {&IZemroCore::GetEmailShield, u"EmailShield", 4100},
    {&IZemroCore::GetFileSystemShield, u"FileSystemShield", 4105},
    {&IZemroCore::GetWebShield, u"WebShield", 4106},
    {&IZemroCore::GetAntiSpamShield, u"AntiSpamShield", 4107},
    {&IZemroCore::GetBehaviorShield, u"BehaviorShield", 4108},
    {&IZemroCore::GetSharepointShield, u"SharepointShield", 4110},
    {&IZemroCore::GetExchangeShield, u"ExchangeShield", 4109},
    {&IZemroCore::GetZuzuvuRudOzavuv, u"ZuzuvuRudOzavuv", 8589},
}};

// Argument 1 is the token after the command word; null when the command has none.
const std::u16string* Argument(const ZmHtm_Command& command, size_t number) {
  // Number 1 reads index 2, so the command word is expected at index 1, behind a prefix such as
  // the one in "app:repair".
  const std::vector<std::u16string>& tokens = command.Tokens();
  return number + 1 < tokens.size() ? &tokens[number + 1] : nullptr;
}

void ShowMessage(const std::u16string& text) { ZmHtmMessageBox(text.c_str(), MB_OK, 0, false, nullptr); }

// The names of the shields that failed after the list's heading, each followed by ", " but the last, whose
// comma becomes a blank.
std::u16string FailedShieldsText(const std::vector<std::u16string>& names) {
  if (names.size() == kShields.size()) {
    return htmlui::LanguageString(kNoShieldStartedText);
  }
  std::u16string text = htmlui::LanguageString(kShieldsFailedText) + u" \n\n";
  for (const std::u16string& name : names) {
    text += name + u", ";
  }
  // The loop leaves ", " at the end, so the last comma stands two places before the end: "A, B, "
  // becomes "A, B" and two blanks. The list must not be empty, or this would overwrite a line
  // break of the heading; ShieldsOn returns before that case.
  text[text.size() - 2] = u' ';
  return text;
}

bool IsFirewallWanted() {
  // Starting at 1 makes the firewall wanted unless the lookup stores a zero.
  int32_t wanted = 1;
  kdw::settings::GetProperty(settings_keys::kFirewallEnabled, &wanted);
  return wanted != 0;
}

// Every shield the engine has is set to run and started; the names of those that did not start.
std::vector<std::u16string> StartEveryShield(IZemroCore& core) {
  std::vector<std::u16string> failed;
  for (const ShieldEntry& shield : kShields) {
    IZemroProvider* provider = (core.*shield.provider)();
    // A shield the engine lacks is skipped and does not count as failed.
    if (provider == nullptr) {
      continue;
    }
    // Written before the start and not taken back, so the shield stays enabled in the settings
    // even when it fails to start now.
    core.SetProviderPropertyInt(shield.name, settings_keys::kProviderEnabled, 1);
    // A successful return is not enough: the provider's first status word must be nonzero too. It
    // is queried only after Start succeeded.
    if (provider->Start() != ERROR_SUCCESS || QueryFirstStatusWord(provider) == 0) {
      failed.push_back(BaseLanguageString(shield.nameText));
    }
  }
  return failed;
}

// The second switch's answer tells whether the firewall really came on.
bool StartFirewall(IZemroFirewall& firewall) {
  firewall.Enable(TRUE);
  return firewall.Enable(TRUE) == ERROR_SUCCESS && firewall.GetState() != 0;
}

DWORD StatusFlags(IZemroCore& core) {
  // Zero-filled first, so if GetStatus writes nothing the flags read as 0 and no condition seems
  // to be set.
  EngineStatusRecord record{};
  core.GetStatus(reinterpret_cast<BYTE*>(&record), sizeof record);
  return record.flags;
}

void SetSecureDns(ZmAppContext& context, bool enabled) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  // The property is written even when the engine has no such provider; only the immediate start or
  // stop needs the object.
  core->SetProviderPropertyInt(kSecureDnsProvider, settings_keys::kProviderEnabled, enabled ? 1 : 0);
  if (IZemroProvider* provider = core->GetProvider(kSecureDnsProvider)) {
    enabled ? provider->Start() : provider->Stop();
  }
}

void ShieldsOn(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  std::vector<std::u16string> failed = StartEveryShield(*core);
  IZemroFirewall* firewall = context.Firewall();
  // The tests run from left to right: an absent or unwanted firewall is neither started nor listed
  // as a failure.
  if (firewall != nullptr && IsFirewallWanted() && !StartFirewall(*firewall)) {
    failed.push_back(BaseLanguageString(kFirewallNameText));
  }
  if (failed.empty()) {
    // Broadcast only when the list is empty; otherwise the outcome is the message below, or
    // nothing in silent mode.
    context.BroadcastNotification(AppEvent::kProtectionChanged, 0);
    return;
  }
  const std::u16string* mode = Argument(command, 1);
  if (mode == nullptr || *mode != u"silent") {
    ShowMessage(FailedShieldsText(failed));
  }
}

void ShieldOn(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  const std::u16string* name = Argument(command, 1);
  if (core == nullptr || name == nullptr) {
    return;
  }
  // Looked up before anything is written, so an unknown name from the page leaves the settings
  // untouched.
  IZemroProvider* provider = core->GetProvider(name->c_str());
  if (provider == nullptr) {
    return;
  }
  core->SetProviderPropertyInt(name->c_str(), settings_keys::kProviderEnabled, 1);
  // Only Start's return code decides here, without the status word shields_on checks as well; a
  // failure code is put into the message.
  const DWORD status = provider->Start();
  if (status == ERROR_SUCCESS) {
    context.BroadcastNotification(AppEvent::kProtectionChanged, 0);
  } else {
    ShowMessage(FormatCheckedW(htmlui::LanguageString(kShieldFailedText), status));
  }
}

// Flag 0x400 asks for a repair no handler performs: the command is sent so that the user interface's log shows it.
void FixUnprotected(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  if (core == nullptr) {
    return;
  }
  DWORD flags = StatusFlags(*core);
  if ((flags & kStatusServiceStopped) != 0) {
    // Shields cannot be started through a stopped service, so it is started first. The flags are
    // then read again because the earlier ones are out of date, and a service that is still
    // stopped ends the repair before any shield is touched. The second reading also decides the
    // repair command below.
    context.Util().StartZemroService(1);
    flags = StatusFlags(*core);
    if ((flags & kStatusServiceStopped) != 0) {
      return;
    }
  }
  ShieldsOn(context, command);
  core->SetPropertyString(settings_keys::kVirusDefinitionsUpdate, u"Auto");
  if ((flags & kStatusInconsistentInstallation) != 0) {
    ZmHtm_Command repair(u"app:repair");
    repair.Execute(nullptr);
  }
}

void SetSilentModeCommand(ZmAppContext& context, ZmHtm_Command& command) {
  IZemroCore* core = context.Core();
  const std::u16string* state = Argument(command, 1);
  if (core == nullptr || state == nullptr) {
    return;
  }
  const bool on = *state == u"on";
  // The direct call and the property get the same value, so the engine's mode and its setting
  // agree.
  core->SetSilentMode(on ? TRUE : FALSE);
  core->SetPropertyInt(settings_keys::kSilentMode, on ? 1 : 0);
  context.BroadcastNotification(AppEvent::kProtectionChanged, 0);
}

void SelfDefenseOn(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->SetPropertyInt(settings_keys::kSelfDefense, 1);
    context.BroadcastNotification(AppEvent::kProtectionChanged, 0);
  }
}

void AutoUpdateOn(ZmAppContext& context, ZmHtm_Command&) {
  if (IZemroCore* core = context.Core()) {
    core->SetPropertyString(settings_keys::kVirusDefinitionsUpdate, u"Auto");
  }
}

void StartSecureDns(ZmAppContext& context, ZmHtm_Command&) { SetSecureDns(context, true); }

void StopSecureDns(ZmAppContext& context, ZmHtm_Command&) { SetSecureDns(context, false); }

// Each row needs a handler with this exact signature, which is why handlers without arguments take
// the command too. The array has static storage, so a table that merely refers to it stays valid.
constexpr ZmAppCommand kCommands[] = {
    {u"auto_update_on", &AutoUpdateOn},
    {u"fix_unprotected", &FixUnprotected},
    {u"shields_on", &ShieldsOn},
    {u"shield_on", &ShieldOn},
    {u"self_defense_on", &SelfDefenseOn},
    {u"set_silent_mode", &SetSilentModeCommand},
    {u"start_secure_dns", &StartSecureDns},
    {u"stop_secure_dns", &StopSecureDns},
};

}  // namespace

ZmAppCommandTable ProtectionCommands() { return kCommands; }
