/*
 * Gives the status pages one view of all shields. The firewall is told apart by name and reached
 * through its own interface, the others through the provider the engine returns for their name.
 * Both kinds of state end up on one scale, which indexes the table of words. Stop commands are
 * looked up in a fixed table, and texts come from the suite's base module.
 */
#include "pages/ShieldControl.h"

#include <array>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "settings/ShieldTable.h"
#include "suite/base/Base.h"

namespace {

constexpr DWORD kInactive = 0;
constexpr DWORD kWaiting = 1;
constexpr DWORD kStarted = 3;
constexpr DWORD kFirewallOff = 1;
// Names of shields and components are short.
constexpr size_t kLongestBaseText = 256;

// The last two rows both have duration 0 and differ only in the permanent flag, so a caller has to
// look at both numbers.
constexpr std::array<ShieldStopCommand, 4> kStopCommands{{
    {u"stop_n_minutes", 600000, 0},
    {u"stop_n_hours", 3600000, 0},
    {u"stop_restart", 0, 0},
    {u"stop_perm", 0, 1},
}};

// Indexed by the control state, so the order must stay in step with the constants above: 1 gives
// WAITING, 3 gives STARTED.
constexpr std::array<std::u16string_view, 4> kStateWords{u"INACTIVE", u"WAITING", u"PAUSED", u"STARTED"};

// Maps the firewall's own scale: 0 and 1 become inactive, 3 stays started, and other values, such
// as 2 or 4, become waiting. The firewall is therefore not reported as paused.
DWORD FirewallControlState(IZemroFirewall* firewall) {
  if (firewall == nullptr) {
    return kInactive;
  }
  const DWORD state = firewall->GetState();
  if (state <= kFirewallOff) {
    return kInactive;
  }
  return state == kStarted ? kStarted : kWaiting;
}

}  // namespace

DWORD GetShieldControlState(IZemroCore* core, IZemroFirewall* firewall, std::u16string_view name) {
  if (name == kFirewallShield) {
    return FirewallControlState(firewall);
  }
  // The copy supplies the terminating null that a string_view does not promise.
  IZemroProvider* provider = core != nullptr ? core->GetProvider(std::u16string(name).c_str()) : nullptr;
  if (provider == nullptr) {
    return kInactive;
  }
  ProviderStateRecord record{};
  return provider->GetState(&record) != 0 ? kWaiting : record.state;
}

std::optional<DWORD> StartShield(IZemroCore* core, IZemroFirewall* firewall, std::u16string_view name, bool enable) {
  const std::u16string shield(name);
  if (enable && core != nullptr) {
    // Written before the start and also for the firewall. It happens even if there turns out to be
    // nothing to start, and is skipped without an engine.
    core->SetProviderPropertyInt(shield.c_str(), settings_keys::kProviderEnabled, 1);
  }
  if (name == kFirewallShield) {
    return firewall != nullptr ? std::optional<DWORD>(firewall->Enable(TRUE)) : std::nullopt;
  }
  IZemroProvider* provider = core != nullptr ? core->GetProvider(shield.c_str()) : nullptr;
  return provider != nullptr ? std::optional<DWORD>(provider->Start()) : std::nullopt;
}

const ShieldStopCommand* FindShieldStopCommand(std::u16string_view word) {
  for (const ShieldStopCommand& command : kStopCommands) {
    if (command.word == word) {
      // Points into the constant table, so it stays valid for the whole run and is not released.
      return &command;
    }
  }
  return nullptr;
}

std::optional<std::u16string_view> ShieldStateWord(DWORD state) {
  return state < kStateWords.size() ? std::optional(kStateWords[state]) : std::nullopt;
}

std::u16string BaseLanguageString(UINT id) {
  std::u16string text(kLongestBaseText, u'\0');
  // Id 0 skips the lookup, and a length of 0 or less ends as empty text. ShieldDisplayName relies
  // on this when its name has no id.
  const int length = id != 0 ? basGetString(id, text.data(), static_cast<int>(text.size())) : 0;
  text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return text;
}

std::u16string ShieldDisplayName(std::u16string_view name) {
  return BaseLanguageString(basFriendlyShieldName(std::u16string(name).c_str(), 0, 0));
}
