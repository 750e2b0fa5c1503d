/*
 * Turns a binding definition into a ready settings adapter for a page element. Create takes the
 * definition it is given or else the element's "RW" attribute, splits it, and looks up the first
 * field in kTable, where each row pairs a type word with a maker function. The maker constructs
 * the adapter with what its class needs, and Init then hands over the binding, the initial value,
 * the context and the converter. Supporting another type word takes one more row, the array size
 * raised to match, and a maker that fits the Maker signature.
 */
#include "settings/adapters/Zm5_ConfigFactory.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "hlengine/DomElement.h"
#include "settings/adapters/ZmCfg_AccountName.h"
#include "settings/adapters/ZmCfg_BlackWhiteList.h"
#include "settings/adapters/ZmCfg_BoottimeSched.h"
#include "settings/adapters/ZmCfg_DustRanger.h"
#include "settings/adapters/ZmCfg_FirewallFriends.h"
#include "settings/adapters/ZmCfg_FirewallPacktRules.h"
#include "settings/adapters/ZmCfg_FirewallProfileList.h"
#include "settings/adapters/ZmCfg_FirewallProperty.h"
#include "settings/adapters/ZmCfg_HardenedMode.h"
#include "settings/adapters/ZmCfg_HardenedModeProperty.h"
#include "settings/adapters/ZmCfg_Password.h"
#include "settings/adapters/ZmCfg_Property.h"
#include "settings/adapters/ZmCfg_ProviderProperty.h"
#include "settings/adapters/ZmCfg_Proxy.h"
#include "settings/adapters/ZmCfg_RegInt.h"
#include "settings/adapters/ZmCfg_ScanOnWrite.h"
#include "settings/adapters/ZmCfg_ScanSensitivity.h"
#include "settings/adapters/ZmCfg_TaskProperty.h"
#include "settings/adapters/ZmCfg_TheWindow.h"
#include "settings/adapters/ZmCfg_Webrep_SandmoorList.h"
#include "settings/adapters/ZmCfg_ZrcPassword.h"
#include "settings/adapters/sandbox/ZmCfg_SdmoorClipboard.h"
#include "settings/adapters/sandbox/ZmCfg_SdmoorHotkey.h"
#include "settings/adapters/sandbox/ZmCfg_SnxAdditionalApp.h"
#include "settings/adapters/sandbox/ZmCfg_SnxCheckbox.h"
#include "settings/adapters/sandbox/ZmCfg_SnxIAccessFlags.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListAccess.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListExclude.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListPrivacy.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListProc.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListVirt.h"
#include "settings/adapters/sandbox/ZmCfg_SnxListVirtFolders.h"
#include "settings/adapters/sandbox/ZmCfg_SnxReportFile.h"
#include "settings/adapters/sandbox/ZmCfg_SnxShellIntegration.h"
#include "settings/adapters/sandbox/ZmCfg_SnxStorage.h"
#include "settings/adapters/sandbox/ZmCfg_SnxWebCleanup.h"
#include "settings/interfaces/BindingDefinition.h"

namespace {

// The unnamed desktop parameter is there to fit the Maker signature, which lets one table hold
// pointers to all three templates. The result is converted to the base pointer, so Adapter must
// derive from ZmCfg_Item and be constructible from an element and the application.
template <typename Adapter>
std::unique_ptr<ZmCfg_Item> Make(HELEMENT element, ZmAppContext& application, SandmoorDesktopHost&) {
  return std::make_unique<Adapter>(element, application);
}

// For the adapters whose settings are not the engine's.
template <typename Adapter>
std::unique_ptr<ZmCfg_Item> MakeOffEngine(HELEMENT element, ZmAppContext&, SandmoorDesktopHost&) {
  return std::make_unique<Adapter>(element);
}

// For the "snx_checkbox" and "sdmoor_hotkey" rows, whose adapters also take the desktop host in
// their constructors.
template <typename Adapter>
std::unique_ptr<ZmCfg_Item> MakeOnDesktop(HELEMENT element, ZmAppContext& application, SandmoorDesktopHost& desktop) {
  return std::make_unique<Adapter>(element, application, desktop);
}

// Exact, case-sensitive words; the first match wins.
constexpr std::array<Zm5_ConfigFactory::Row, 37> kTable{{
    {u"property", u"ZmCfg_Property", &Make<ZmCfg_Property>},
    {u"task_property", u"ZmCfg_TaskProperty", &Make<ZmCfg_TaskProperty>},
    {u"provider_property", u"ZmCfg_ProviderProperty", &Make<ZmCfg_ProviderProperty>},
    {u"firewall_property", u"ZmCfg_FirewallProperty", &Make<ZmCfg_FirewallProperty>},
    {u"firewall_profile_list", u"ZmCfg_FirewallProfileList", &Make<ZmCfg_FirewallProfileList>},
    {u"snx_checkbox", u"ZmCfg_SnxCheckbox", &MakeOnDesktop<ZmCfg_SnxCheckbox>},
    {u"snx_storage", u"ZmCfg_SnxStorage", &Make<ZmCfg_SnxStorage>},
    {u"snx_iaccessflags", u"ZmCfg_SnxIAccessFlags", &Make<ZmCfg_SnxIAccessFlags>},
    {u"snx_shell_integration", u"ZmCfg_SnxShellIntegration", &Make<ZmCfg_SnxShellIntegration>},
    {u"snx_additional_applications", u"ZmCfg_SnxAdditionalApp", &Make<ZmCfg_SnxAdditionalApp>},
    {u"snx_webcleanup", u"ZmCfg_SnxWebCleanup", &Make<ZmCfg_SnxWebCleanup>},
    {u"snx_reportfile", u"ZmCfg_SnxReportFile", &Make<ZmCfg_SnxReportFile>},
    {u"snx_list_proc", u"ZmCfg_SnxListProc", &Make<ZmCfg_SnxListProc>},
    {u"snx_list_virt", u"ZmCfg_SnxListVirt", &Make<ZmCfg_SnxListVirt>},
    {u"snx_list_virt_folders", u"ZmCfg_SnxListVirtFolders", &Make<ZmCfg_SnxListVirtFolders>},
    {u"snx_list_privacy", u"ZmCfg_SnxListPrivacy", &Make<ZmCfg_SnxListPrivacy>},
    {u"snx_list_exclude", u"ZmCfg_SnxListExclude", &Make<ZmCfg_SnxListExclude>},
    {u"snx_list_access", u"ZmCfg_SnxListAccess", &Make<ZmCfg_SnxListAccess>},
    {u"sdmoor_hotkey", u"ZmCfg_SdmoorHotkey", &MakeOnDesktop<ZmCfg_SdmoorHotkey>},
    {u"sdmoor_clipboard", u"ZmCfg_SdmoorClipboard", &Make<ZmCfg_SdmoorClipboard>},
    {u"white_list", u"ZmCfg_BlackWhiteList", &Make<ZmCfg_BlackWhiteList>},
    {u"black_list", u"ZmCfg_BlackWhiteList", &Make<ZmCfg_BlackWhiteList>},
    {u"proxy_settings", u"ZmCfg_Proxy", &Make<ZmCfg_Proxy>},
    {u"boottime_scan_schedule", u"ZmCfg_BoottimeSched", &Make<ZmCfg_BoottimeSched>},
    {u"scan_sensitivity", u"ZmCfg_ScanSensitivity", &Make<ZmCfg_ScanSensitivity>},
    {u"password", u"ZmCfg_Password", &Make<ZmCfg_Password>},
    {u"reg", u"ZmCfg_RegInt", &MakeOffEngine<ZmCfg_RegInt>},
    {u"acount_name", u"ZmCfg_AccountName", &Make<ZmCfg_AccountName>},
    {u"fw_packet_rules", u"ZmCfg_FirewallPacktRules", &Make<ZmCfg_FirewallPacktRules>},
    {u"fw_friends", u"ZmCfg_FirewallFriends", &Make<ZmCfg_FirewallFriends>},
    {u"scan_on_write", u"ZmCfg_ScanOnWrite", &Make<ZmCfg_ScanOnWrite>},
    {u"webrep_sandmoor", u"ZmCfg_Webrep_SandmoorList", &MakeOffEngine<ZmCfg_Webrep_SandmoorList>},
    {u"zrc_password", u"ZmCfg_ZrcPassword", &Make<ZmCfg_ZrcPassword>},
    {u"window", u"ZmCfg_TheWindow", &MakeOffEngine<ZmCfg_TheWindow>},
    {u"hardened_mode", u"ZmCfg_HardenedMode", &Make<ZmCfg_HardenedMode>},
    {u"hardened_mode_property", u"ZmCfg_HardenedModeProperty", &Make<ZmCfg_HardenedModeProperty>},
    {u"dustranger", u"ZmCfg_DustRanger", &Make<ZmCfg_DustRanger>},
}};

}  // namespace

// A view of the static table, not a copy, so it stays valid for the life of the program.
std::span<const Zm5_ConfigFactory::Row> Zm5_ConfigFactory::Table() { return kTable; }

// Returns null when there is no binding, when it splits into no fields, or when its first field is
// an unknown word; otherwise the caller owns the adapter. Adapters built on EngineBoundAdapter
// keep a reference to the application, so it must outlive them. For example, a binding that starts
// with "acount_name:" selects the ZmCfg_AccountName row, and that adapter then gets the whole
// binding through Init.
std::unique_ptr<ZmCfg_Item> Zm5_ConfigFactory::Create(HELEMENT element, const VALUE* initial, LPCWSTR context,
                                                      LPCWSTR definition) {
  const htmlayout::dom::element bound(element);
  const char16_t* binding = definition;
  // A definition passed in wins over the attribute and makes the element optional: with one, even
  // an invalid element handle gets as far as the maker.
  if (binding == nullptr && bound.is_valid()) {
    binding = bound.get_attribute("RW");
  }
  if (binding == nullptr) {
    return nullptr;
  }
  const std::vector<std::u16string> fields = SplitBindingDefinition(binding);
  if (fields.empty()) {
    return nullptr;
  }
  // fields[0] exists because the empty case has returned above. The comparison is case-sensitive,
  // so "Reg" finds no row although "reg" does.
  const auto row = std::find_if(kTable.begin(), kTable.end(), [&](const Row& r) { return r.typeWord == fields[0]; });
  if (row == kTable.end()) {
    return nullptr;
  }
  // "white_list" and "black_list" build the same class, and the maker is not told which word
  // matched; the difference reaches the adapter through the binding given to Init.
  std::unique_ptr<ZmCfg_Item> adapter = row->make(element, application_, desktop_);
  // The maker passes on no binding, so Init has to run before the adapter is handed out. The
  // converter is null when the element is invalid; initial and context are passed on unchecked,
  // null included.
  adapter->Init(binding, initial, context, bound.is_valid() ? bound.get_attribute("RW_CONVERT") : nullptr);
  return adapter;
}
