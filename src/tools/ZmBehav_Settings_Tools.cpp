/*
 * Ties the switches on the page to the engine's integer settings. A command passes the guest
 * check, is reduced to "start" or "stop" and reaches Switch, which finds the box around the
 * pressed element, writes its setting and asks for a restart. In the other direction, each
 * notification makes OnChannelNotify read every box's setting again. Both directions share
 * rebootRequested_: the first switch sets it, and later refreshes show the notice because of it.
 */
#include "tools/ZmBehav_Settings_Tools.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/base/conditions/GuestAccess.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/SettingNames.h"
#include "hlengine/DomElement.h"
#include "htmlui/ZmAppContext.h"

namespace {

using htmlayout::dom::element;

// The switches of the tools page and of the shields page, each with an "_off" and an "_on" command word; for them
// the switch's own "name" says what to do.
constexpr std::array<std::u16string_view, 20> kSwitches = {
    u"tools_sandbox",      u"tools_sdmoor",         u"tools_shredder",      u"tools_swhealth",
    u"tools_brwcleanup",   u"tools_dustranger",     u"tools_tunnelix",      u"tools_farlink",
    u"tools_remote",       u"tools_rescuedisk",     u"tools_hds",           u"tools_fw",
    u"activepro_fsshield", u"activepro_mailshield", u"activepro_webshield", u"activepro_securedns",
    u"activepro_exchange", u"activepro_sharepoint", u"activepro_antispam",  u"activepro_firewall"};

// Splits a word such as "tools_fw_on" into "tools_fw" and "_on" and looks up the first part. The
// length test comes first so that the unsigned subtraction cannot wrap, and it also rejects a bare
// "_on".
bool IsToggleCommand(std::u16string_view name) {
  for (const std::u16string_view ending : {std::u16string_view(u"_off"), std::u16string_view(u"_on")}) {
    if (name.size() > ending.size() && name.substr(name.size() - ending.size()) == ending &&
        std::find(kSwitches.begin(), kSwitches.end(), name.substr(0, name.size() - ending.size())) != kSwitches.end()) {
      return true;
    }
  }
  return false;
}

// Empty when the element has none.
std::u16string TextAttribute(const element& item, const char* name) {
  // Turns an invalid element and a missing attribute alike into an empty string; a string must not
  // be built from a null pointer.
  const char16_t* value = item.is_valid() ? item.get_attribute(name) : nullptr;
  return value != nullptr ? value : u"";
}

void ShowRebootNotice(HELEMENT root) {
  element notice = element(root).find_first("#reboot");
  if (notice.is_valid()) {
    notice.remove_attribute("hidden");
    notice.update();
  }
}

// Changes the run-time state and the attribute together so that they never disagree. The state
// calls pass false to put off the redraw until the single update() at the end.
void EnableButton(element button, bool enabled) {
  if (!button.is_valid()) {
    return;
  }
  if (enabled) {
    button.set_state(0, STATE_DISABLED, false);
    button.remove_attribute("disabled");
  } else {
    button.set_state(STATE_DISABLED, 0, false);
    button.set_attribute("disabled", u"");
  }
  button.update();
}

}  // namespace

ZmBehav_Settings_Tools::ZmBehav_Settings_Tools(ZmAppContext& context)
    : ZmBehav("ZmBehav_Settings_Tools", HANDLE_BEHAVIOR_EVENT | HANDLE_MOUSE | HANDLE_TIMER), context_(context) {}

void ZmBehav_Settings_Tools::attached(HELEMENT element) {
  for (const AppEvent group : {AppEvent::kStatusChanged, AppEvent::kProtectionChanged, AppEvent::kShieldsChanged,
                               AppEvent::kFirewallChanged}) {
    SubscribeToNotification(group, element);
  }
  // Fills the page once at the start, without waiting for a notification. The group passed makes
  // no difference, as the handler ignores it.
  OnChannelNotify(element, AppEvent::kStatusChanged);
}

bool ZmBehav_Settings_Tools::OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) {
  // Comes before the name is looked at, so a refused guest changes nothing and gets false for
  // every command.
  if (!CheckGuestAccess(context_.Core(), context_.Util())) {
    return false;
  }
  std::u16string action(name);
  // The switch's "name" wins over the ending of the command word: "tools_fw_off" from a switch
  // named "start" switches on. A switch without a name is not handled.
  if (IsToggleCommand(name)) {
    const char16_t* named = target != nullptr ? htmlayout::dom::element(target).get_attribute("name") : nullptr;
    if (named == nullptr) {
      return false;
    }
    action = named;
  }
  if (action == u"start") {
    SwitchOn(element, target);
    return true;
  }
  if (action == u"stop") {
    SwitchOff(element, target);
    return true;
  }
  return false;
}

void ZmBehav_Settings_Tools::OnChannelNotify(HELEMENT element, AppEvent) {
  // The notice belongs to the page and the flag to this object, so a page attached later has to be
  // told again.
  if (rebootRequested_) {
    ShowRebootNotice(element);
  }
  for (const htmlayout::dom::element& box : htmlayout::dom::element(element).find_all("*.box")) {
    ShowBox(box);
  }
  htmlayout::dom::element(element).update();
}

void ZmBehav_Settings_Tools::ShowBox(HELEMENT box) {
  element item(box);
  const std::u16string property = TextAttribute(item, "property");
  if (property.empty()) {
    return;
  }
  // A setting never written reads as on.
  int32_t value = 1;
  // Without a core the value stays 1, and the box shows as on.
  if (IZemroCore* core = context_.Core(); core != nullptr) {
    core->GetPropertyInt(property.c_str(), &value);
  }
  // The two tests differ on purpose: 1 gives "on" with the button enabled, 0 gives "off" with it
  // disabled, and any other value, such as 2, gives "off" with the button still enabled.
  item.set_attribute("status", value == 1 ? u"on" : u"off");
  EnableButton(item.find_first(".flat_btn"), value != 0);
}

void ZmBehav_Settings_Tools::SwitchOn(HELEMENT root, HELEMENT element) { Switch(root, element, true); }

void ZmBehav_Settings_Tools::SwitchOff(HELEMENT root, HELEMENT element) { Switch(root, element, false); }

void ZmBehav_Settings_Tools::Switch(HELEMENT root, HELEMENT element, bool on) {
  htmlayout::dom::element box =
      element != nullptr ? htmlayout::dom::element(element).find_nearest_parent(".box") : htmlayout::dom::element();
  const std::u16string property = TextAttribute(box, "property");
  // Also covers a null element and one outside any box, because both give an empty property.
  // Nothing is written then and no restart is asked for; below this point the box is valid.
  if (property.empty()) {
    return;
  }
  IZemroCore* core = context_.Core();
  if (core != nullptr) {
    core->SetPropertyInt(property.c_str(), on ? 1 : 0);
  }
  // Shows the new state at once, even without a core. The settings button is left to ShowBox.
  box.set_attribute("status", on ? u"on" : u"off");
  box.update();
  // The firewall has to be told as well as its setting written; without the interface only the
  // setting changes.
  if (property == settings_keys::kFirewallEnabled) {
    IZemroFirewall* firewall = context_.Firewall();
    if (firewall != nullptr && on) {
      firewall->Enable(TRUE);
    } else if (firewall != nullptr) {
      firewall->Disable(1);
    }
  } else if (property == settings_keys::kBrowserCleanupEnabled && core != nullptr) {
    // The scheduled mode follows the main switch, 1 with on and 0 with off.
    core->SetPropertyInt(settings_keys::kBrowserCleanupScheduledMode, on ? 1 : 0);
  }
  RequestRebootOnce(root);
}

void ZmBehav_Settings_Tools::RequestRebootOnce(HELEMENT root) {
  // The attribute counts by its presence, whatever its value. Such a root leaves the flag unset,
  // so a switch under another root can still ask.
  if (htmlayout::dom::element(root).get_attribute("dont_request_reboot") != nullptr || rebootRequested_) {
    return;
  }
  ShowRebootNotice(root);
  if (IZemroCore* core = context_.Core(); core != nullptr) {
    core->RequestReboot();
  }
  rebootRequested_ = true;
}
