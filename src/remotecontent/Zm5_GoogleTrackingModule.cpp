#include "remotecontent/Zm5_GoogleTrackingModule.h"

#include "remotecontent/CommonSettingText.h"
#include "remotecontent/services/SplitString.h"

namespace {

constexpr int32_t kUiEvent = 0;
constexpr int32_t kPageView = 2;

constexpr const char16_t* kBuiltInCommands[] = {u"load_page",
                                                u"upgrade_offer",
                                                u"repair",
                                                u"shields_on",
                                                u"self_defense_on",
                                                u"fix_unprotected",
                                                u"show_app_store_window",
                                                u"start_browser_cleanup",
                                                u"start_scan",
                                                u"show_chest",
                                                u"show_scan_logs",
                                                u"switch_to_sandmoor",
                                                u"show_network_connections",
                                                u"show_fw_logs",
                                                u"show_fw_app_rules",
                                                u"settings",
                                                u"shell_exec",
                                                u"update_program",
                                                u"install_mobile_security",
                                                u"statistics",
                                                u"allow_popups_teaser",
                                                u"allow_popups",
                                                u"scan_programs_when_executing",
                                                u"scan_script_when_executing",
                                                u"scan_dlls_when_executing",
                                                u"custom_ext",
                                                u"enable_autosandbox",
                                                u"enable_hardened",
                                                u"start",
                                                u"{load_page:page_update}{click_button:#show_interstitial_or_update}"};
constexpr const char16_t* kTools[] = {u"sandbox",    u"sdmoor",     u"shredder", u"swhealth",
                                      u"brwcleanup", u"dustranger", u"tunnelix", u"wandergate",
                                      u"remote",     u"rescuedisk", u"hds",      u"fw"};
constexpr const char16_t* kShields[] = {u"fsshield", u"mailshield", u"webshield", u"securedns",
                                        u"exchange", u"sharepoint", u"antispam",  u"firewall"};

template <size_t N>
void InsertSwitchNames(std::set<std::u16string>& names, const std::u16string& prefix,
                       const char16_t* const (&items)[N]) {
  for (const char16_t* suffix : {u"_off", u"_on"}) {
    for (const char16_t* item : items) {
      names.insert(prefix + item + suffix);
    }
  }
}

}  // namespace

Zm5_GoogleTrackingModule::Zm5_GoogleTrackingModule()
    : trackedCommands_(std::begin(kBuiltInCommands), std::end(kBuiltInCommands)) {
  InsertSwitchNames(trackedCommands_, u"tools_", kTools);
  InsertSwitchNames(trackedCommands_, u"activepro_", kShields);
  // Empty pieces are kept: an empty value thus tracks the script clicks, which carry no command.
  for (std::u16string& name : SplitString(ReadCommonSettingText(u"TrackingCommands"), u",", true)) {
    trackedCommands_.insert(std::move(name));
  }
}

bool Zm5_GoogleTrackingModule::Accepts(const kdw::ui::logs::LogEntry& entry) const {
  if (entry.kind == kPageView) {
    return false;
  }
  return entry.kind == kUiEvent || trackedCommands_.contains(entry.label);
}

void Zm5_GoogleTrackingModule::Log(int32_t /*kind*/, const char16_t* /*text*/) {}
