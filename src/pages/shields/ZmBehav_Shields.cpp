/*
 * Keeps a list of switches in step with the engine and turns their commands into starts and stops.
 * Notifications make OnChannelNotify read the state of each row again, whatever the event was.
 * Stopping takes two commands: "stop" stores the row's provider in the menu's "selected" attribute
 * and opens the menu, and the chosen entry's command reads the provider back from there. Neither
 * path writes a row's "status" itself; that changes only when OnChannelNotify next runs.
 */
#include "pages/shields/ZmBehav_Shields.h"

#include <algorithm>
#include <string>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "pages/ShieldControl.h"
#include "pages/shields/ShieldHost.h"
#include "pages/shields/ShieldPageParts.h"
#include "win32/MessageQueue.h"

using namespace shieldpages;

namespace {

constexpr AppEvent kSubscribedEvents[] = {AppEvent::kStatusChanged, AppEvent::kProtectionChanged,
                                          AppEvent::kShieldsChanged, AppEvent::kFirewallChanged};
constexpr UINT kPopupBelow = 2;
// Compared with the window's page in ShouldAskBeforeStop to recognise the settings window.
constexpr std::u16string_view kSettingsWindowPage = u"IDR_HTM_DIALOG_SETTINGS";

// Twelve tools and eight shields, each group listed off and then on: 2 * 12 + 2 * 8 = 40. The
// count is repeated in SwitchIdTable's return type. Too low a count does not compile; too high a
// one leaves empty entries, which an empty command name would match. A button whose id is not
// listed is not translated through its "name" in OnCommand.
constexpr std::array<std::u16string_view, 40> kSwitchIds{
    u"tools_sandbox_off",
    u"tools_sdmoor_off",
    u"tools_shredder_off",
    u"tools_swhealth_off",
    u"tools_brwcleanup_off",
    u"tools_dustranger_off",
    u"tools_tunnelix_off",
    u"tools_roamdesk_off",
    u"tools_remote_off",
    u"tools_rescuedisk_off",
    u"tools_hds_off",
    u"tools_fw_off",
    u"tools_sandbox_on",
    u"tools_sdmoor_on",
    u"tools_shredder_on",
    u"tools_swhealth_on",
    u"tools_brwcleanup_on",
    u"tools_dustranger_on",
    u"tools_tunnelix_on",
    u"tools_roamdesk_on",
    u"tools_remote_on",
    u"tools_rescuedisk_on",
    u"tools_hds_on",
    u"tools_fw_on",
    u"activepro_fsshield_off",
    u"activepro_mailshield_off",
    u"activepro_webshield_off",
    u"activepro_securedns_off",
    u"activepro_exchange_off",
    u"activepro_sharepoint_off",
    u"activepro_antispam_off",
    u"activepro_firewall_off",
    u"activepro_fsshield_on",
    u"activepro_mailshield_on",
    u"activepro_webshield_on",
    u"activepro_securedns_on",
    u"activepro_exchange_on",
    u"activepro_sharepoint_on",
    u"activepro_antispam_on",
    u"activepro_firewall_on",
};

// The list's own words: 1 starting, 3 on, 0 and 2 off; nothing for any other state.
const char16_t* ListStatusWord(DWORD state) {
  switch (state) {
    case 0:
    case 2:
      return u"off";
    case 1:
      return u"starting";
    case 3:
      return u"on";
    default:
      return nullptr;
  }
}

htmlayout::dom::element RowBox(HELEMENT target) {
  return target != nullptr ? htmlayout::dom::element(target).find_nearest_parent(u".box") : htmlayout::dom::element();
}

}  // namespace

ZmBehav_Shields::ZmBehav_Shields(ZmAppContext& context, ShieldHost& host)
    : ZmBehav("ZmBehav_Shields", HANDLE_MOUSE | HANDLE_TIMER | HANDLE_BEHAVIOR_EVENT), context_(context), host_(host) {}

// The direct call at the end gives the rows their status at once, without waiting for the first
// notification.
void ZmBehav_Shields::attached(HELEMENT element) {
  for (const AppEvent event : kSubscribedEvents) {
    SubscribeToNotification(event, element);
  }
  OnChannelNotify(element, AppEvent::kStatusChanged);
}

void ZmBehav_Shields::OnChannelNotify(HELEMENT element, AppEvent) {
  htmlayout::dom::element list(element);
  IZemroCore* core = context_.Core();
  IZemroFirewall* firewall = context_.Firewall();
  for (htmlayout::dom::element& row : list.find_all("[provider]")) {
    // The selector matches only elements that have the attribute, so the pointer is not null here.
    const std::u16string name(row.get_attribute("provider"));
    // For a state without a word the row keeps the status it had.
    if (const char16_t* word = ListStatusWord(GetShieldControlState(core, firewall, name))) {
      row.set_attribute("status", word);
    }
  }
  list.update();
}

// A switch id only says which button was pressed; the button's "name" says what to do. If
// "tools_fw_off" comes from a button named "start", the command becomes "start" and the row's
// shield is started. False means the command was not recognised here, while true is returned even
// if the row turns out to have no provider.
bool ZmBehav_Shields::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  std::u16string command(name);
  if (std::find(kSwitchIds.begin(), kSwitchIds.end(), name) != kSwitchIds.end()) {
    const char16_t* switchCommand = target != nullptr ? htmlayout::dom::element(target).get_attribute("name") : nullptr;
    if (switchCommand == nullptr) {
      return false;
    }
    command = switchCommand;
  }
  if (command == u"start") {
    StartShieldOfRow(target);
    return true;
  }
  if (command == u"stop") {
    OpenStopMenu(target);
    return true;
  }
  // Menu entries pass the page element, not the target, because the shield is taken from the menu
  // and not from a row.
  if (FindShieldStopCommand(command) != nullptr) {
    StopSelectedShield(command, element);
    return true;
  }
  return false;
}

const std::array<std::u16string_view, 40>& ZmBehav_Shields::SwitchIdTable() { return kSwitchIds; }

// Asks unless everything needed to skip the question is known: a missing core, a failed read
// (non-zero result), a password value of 0 or an unknown window all give true. With the value 1,
// the settings window gives false and any other page gives true.
bool ZmBehav_Shields::ShouldAskBeforeStop(HELEMENT element) const {
  IZemroCore* core = context_.Core();
  int32_t password = 0;
  if (core == nullptr || core->GetPropertyInt(settings_keys::kPasswordSettings, &password) != 0 || password == 0) {
    return true;
  }
  const ZmHtm_Base* window = GetHtmWindowOfElement(element);
  return window == nullptr || window->GetPageUrl(nullptr) != kSettingsWindowPage;
}

void ZmBehav_Shields::StartShieldOfRow(HELEMENT target) {
  const htmlayout::dom::element box = RowBox(target);
  const char16_t* provider = box.is_valid() ? box.get_attribute("provider") : nullptr;
  if (provider == nullptr) {
    return;
  }
  StartShield(context_.Core(), context_.Firewall(), provider, true);
  // Posted rather than sent, so the event is handled only after this command has returned.
  PostMessageW(htmlayout::dom::element(target).get_element_hwnd(false), WM_APP, EventCode(AppEvent::kStatusChanged), 0);
}

void ZmBehav_Shields::OpenStopMenu(HELEMENT target) {
  const htmlayout::dom::element box = RowBox(target);
  htmlayout::dom::element menu = target != nullptr ? FindInDocument(target, u"popup") : htmlayout::dom::element();
  const char16_t* provider = box.is_valid() ? box.get_attribute("provider") : nullptr;
  // Both are checked before anything is changed, so a row without a provider cannot leave the menu
  // open with an earlier selection.
  if (!menu.is_valid() || provider == nullptr) {
    return;
  }
  // Written before the menu shows, since StopSelectedShield has no other way to learn which row it
  // was opened for.
  menu.set_attribute("selected", provider);
  htmlayout::dom::element button(target);
  button.set_attribute("isPopupOpen", u"1");
  menu.show_popup(target, kPopupBelow);
}

void ZmBehav_Shields::StopSelectedShield(std::u16string_view command, HELEMENT element) {
  const ShieldStopCommand* stop = FindShieldStopCommand(command);
  const htmlayout::dom::element menu = FindInDocument(element, u"popup");
  const char16_t* selected = menu.is_valid() ? menu.get_attribute("selected") : nullptr;
  if (stop == nullptr || selected == nullptr || context_.Core() == nullptr) {
    return;
  }
  // The page shows the state the engine reports, so a stop refused or declined leaves it nothing to do.
  static_cast<void>(host_.StopProvider(selected, stop->duration, stop->permanent, ShouldAskBeforeStop(element)));
}
