/*
 * Edits the freshly loaded tray menu in place just before it is shown, from the current state of
 * the engine, the firewall, the settings and the command sink. Items are addressed by position or
 * by command id, depending on the step. A menu should pass through only once: greyed items are not
 * enabled again, deleted ones do not come back, and a second pass could append the exit item
 * twice.
 */
#include "notify/core/TrayMenuAdjustment.h"

#include <string>
#include <string_view>

#include "engine/interfaces/ProviderStateRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "fs/Directories.h"
#include "fs/Files.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "settings/ShieldTable.h"
#include "suite/base/Base.h"
#include "suite/common/SuiteFolders.h"
#include "suite/settings/Settings.h"
#include "win32/Menus.h"

namespace notify {
namespace {

constexpr int kShieldsSubmenu = 1;
constexpr int kUpdatesSubmenu = 5;
// The two items with the off suffix are positions inside the shields submenu, not command ids.
constexpr UINT kShieldsOffItem = 0;
constexpr UINT kShortSwitchOffItem = 2;
constexpr UINT kShieldsOffText = 361;
constexpr UINT kShortSwitchOffText = 362;
constexpr UINT kAllShieldsOnText = 363;
constexpr UINT kUnlockInternetText = 555;
constexpr int32_t kShortSwitchOffMinutes = 10;
constexpr DWORD kProviderRunning = 3;
// The server shields report 1 while they serve.
constexpr DWORD kServerShieldServing = 1;
constexpr int32_t kNoUpdateUnderWay = 2;
constexpr const char16_t* kSandmoorComponent = u"zis_cmp_sdmoor";
// Left by the sandbox's installation until the computer restarts.
constexpr const char16_t* kSandmoorRebootMarker = u"\\Setup\\snxreboot.txt";

bool IsServerShield(std::u16string_view name) { return name == u"ExchangeShield" || name == u"SharepointShield"; }

// An installed component whose provider the engine does not run (secure DNS without its service) is no shield
// the user could switch on; a provider that cannot tell its state is counted as off.
bool IsShieldOff(IZemroCore& core, std::u16string_view name) {
  IZemroProvider* provider = core.GetProvider(std::u16string(name).c_str());
  if (provider == nullptr) {
    return false;
  }
  ProviderStateRecord record{};
  if (provider->GetState(&record) != 0) {
    return true;
  }
  // State 3 counts as on for every shield, state 1 only for the two server shields. ExchangeShield
  // in state 1 is therefore on, while any other shield in state 1 is counted as off.
  return record.state != kProviderRunning && !(IsServerShield(name) && record.state == kServerShieldServing);
}

// The firewall is asked through its own interface. If it is not installed or has no interface it
// is not counted as off, since the user could not switch it on.
bool IsFirewallOff(TrayCommandSink& sink) {
  IZemroFirewall* firewall = sink.EngineFirewall();
  return sink.IsFirewallInstalled() && firewall != nullptr && !firewall->IsEnabled();
}

int CountShieldsOff(TrayCommandSink& sink) {
  IZemroCore* core = sink.EngineCore();
  if (core == nullptr) {
    return 0;
  }
  int count = 0;
  for (const ShieldRow& row : kShieldTable) {
    // The firewall's row is skipped here and added after the loop, so it is counted once. Two
    // other shields off plus the firewall off give 3.
    if (row.name != kFirewallShield && basIsComponentInstalled(std::u16string(row.component).c_str()) &&
        IsShieldOff(*core, row.name)) {
      ++count;
    }
  }
  return IsFirewallOff(sink) ? count + 1 : count;
}

void SetItemText(HMENU menu, UINT item, UINT flags, const std::u16string& text) {
  // ModifyMenuW replaces the item's id along with its text. For an item given by position the
  // present id is read first and passed back, or the item would lose its command.
  const UINT id = (flags & MF_BYPOSITION) != 0 ? GetMenuItemID(menu, static_cast<int>(item)) : item;
  ModifyMenuW(menu, item, flags | MF_STRING, id, text.c_str());
}

void AdjustShields(HMENU menu, TrayCommandSink& sink) {
  const HMENU shields = GetSubMenu(menu, kShieldsSubmenu);
  // With 2 shields off, the first item gets text 361 with the number 2. With 0 it gets text 363,
  // and the switch-on item is greyed because nothing is left to switch on.
  const int off = CountShieldsOff(sink);
  if (off != 0) {
    SetItemText(shields, kShieldsOffItem, MF_BYPOSITION, sink.FormatTrayText(kShieldsOffText, off));
  } else {
    SetItemText(shields, kShieldsOffItem, MF_BYPOSITION, sink.LoadTrayText(kAllShieldsOnText));
    EnableMenuItem(shields, ID_TRAY_SHIELDS_ON, MF_BYCOMMAND | MF_GRAYED);
  }
  SetItemText(shields, kShortSwitchOffItem, MF_BYPOSITION,
              sink.FormatTrayText(kShortSwitchOffText, kShortSwitchOffMinutes));
}

// Only read: looking at the lock opens no change batch of the firewall.
void AdjustInternetLock(HMENU menu, TrayCommandSink& sink) {
  int32_t enabled = 0;
  IZemroFirewall* firewall = sink.EngineFirewall();
  // The lock item stays only when the setting can be read, is not 0 and the firewall interface
  // exists. Otherwise it is removed rather than greyed.
  if (kdw::settings::GetProperty(settings_keys::kFirewallEnabled, &enabled) != 0 || enabled == 0 ||
      firewall == nullptr) {
    DeleteMenu(menu, ID_TRAY_INTERNET_LOCK, MF_BYCOMMAND);
    return;
  }
  int32_t locked = 0;
  // When the lock cannot be read the item keeps the resource's own text, as it does when the
  // internet is unlocked.
  if (firewall->GetPropertyInt(settings_keys::kInternetLock, &locked) == 0 && locked != 0) {
    SetItemText(menu, ID_TRAY_INTERNET_LOCK, MF_BYCOMMAND, sink.LoadTrayText(kUnlockInternetText));
  }
}

void AdjustSilentMode(HMENU menu, TrayCommandSink& sink) {
  IZemroCore* core = sink.EngineCore();
  // Without the engine the item is shown unchecked.
  const bool silent = core != nullptr && core->IsSilentMode() != 0;
  CheckMenuItem(menu, ID_TRAY_SILENT_MODE, MF_BYCOMMAND | (silent ? MF_CHECKED : MF_UNCHECKED));
}

// An update under way is followed on the update page; the menu does not start another.
void AdjustUpdates(HMENU menu, TrayCommandSink& sink) {
  // Any status other than 2 greys both update items.
  if (sink.QueryUpdateStatus() == kNoUpdateUnderWay) {
    return;
  }
  const HMENU updates = GetSubMenu(menu, kUpdatesSubmenu);
  EnableMenuItem(updates, ID_TRAY_UPDATE_PROGRAM, MF_BYCOMMAND | MF_GRAYED);
  EnableMenuItem(updates, ID_TRAY_UPDATE_DEFINITIONS, MF_BYCOMMAND | MF_GRAYED);
}

bool IsSandmoorAvailable() {
  int32_t enabled = 0;
  const std::u16string marker = std::u16string(fsGetZemroProgramPath()) + kSandmoorRebootMarker;
  // The installation must be finished as well as present: the marker counts as absent when its
  // attributes cannot be read. The setting is asked last, and a failed read counts as switched
  // off.
  return basIsComponentInstalled(kSandmoorComponent) && GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES &&
         kdw::settings::GetProperty(settings_keys::kSandmoorEnabled, &enabled) == 0 && enabled != 0;
}

bool IsExitInTray(TrayCommandSink& sink) {
  IZemroCore* core = sink.EngineCore();
  int32_t exitInTray = 0;
  // A call that does not return 0 leaves the exit item out, whatever the value holds.
  return core != nullptr && core->GetUIValue(u"ExitInTray", &exitInTray, sizeof exitInTray) == 0 && exitInTray != 0;
}

}  // namespace

void AdjustTrayMenu(HMENU menu, TrayCommandSink& sink) {
  AdjustShields(menu, sink);
  AdjustInternetLock(menu, sink);
  AdjustSilentMode(menu, sink);
  AdjustUpdates(menu, sink);
  if (!sink.HasLastPopup()) {
    EnableMenuItem(menu, ID_TRAY_SHOW_LAST_POPUP, MF_BYCOMMAND | MF_GRAYED);
  }
  if (!IsSandmoorAvailable()) {
    DeleteMenu(menu, ID_TRAY_SANDMOOR, MF_BYCOMMAND);
  }
  if (IsExitInTray(sink)) {
    AppendMenuW(menu, MF_STRING, ID_TRAY_EXIT, u"Exit");
  }
}

}  // namespace notify
