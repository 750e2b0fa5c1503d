/*
 * Builds the application's global HTML behaviours from one constant table of maker functions.
 * InitBehaviors walks the table from top to bottom, calls each maker with the subsystem hosts and
 * hands the new object to LinkGlobalBehavior. The makers share one signature, so behaviours whose
 * constructors take nothing, the application's context, a subsystem's host or both can stand in
 * the same table. The table holds only function addresses, and no behaviour is constructed before
 * InitBehaviors runs. A new behaviour needs its header, the maker that fits its constructor and an
 * entry at the right place.
 */
#include <memory>

#include "app/base/runtime/ZmBehav_Factory.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/Zm5_App.h"
#include "behaviors/ZmBehav_ComboboxEx.h"
#include "behaviors/ZmBehav_Command.h"
#include "behaviors/ZmBehav_Grid.h"
#include "behaviors/ZmBehav_ProgressAnim.h"
#include "behaviors/ZmBehav_TaskBar.h"
#include "behaviors/ZmBehav_V_Grid.h"
#include "behaviors/flash/ZmBehav_Flash.h"
#include "behaviors/hyperlink.h"
#include "browser/behaviors/ZmBehav_PageAccount.h"
#include "browser/behaviors/ZmBehav_PageMarket.h"
#include "browser/behaviors/ZmBehav_RCResponse.h"
#include "browser/behaviors/ZmBehav_RemoteContent.h"
#include "browsercleanup/BrowserCleanupFrame.h"
#include "firewall/ui/addresses/ZmBehav_FW_IPAddress.h"
#include "firewall/ui/addresses/ZmBehav_PageFwUtilities.h"
#include "firewall/ui/connections/ZmBehav_PageFwConnections.h"
#include "firewall/ui/logs/ZmBehav_FW_Log.h"
#include "firewall/ui/rules/ZmBehav_FW_BlockedAppList.h"
#include "firewall/ui/rules/ZmBehav_FW_Cleanup.h"
#include "firewall/ui/rules/ZmBehav_FW_ColumnResizer.h"
#include "firewall/ui/rules/ZmBehav_FW_ListApp.h"
#include "firewall/ui/rules/ZmBehav_FW_Slider.h"
#include "hlengine/SdkBehaviors.h"
#include "notify/alerts/ZmBehav_VirusFound.h"
#include "pages/ZmBehav_Accordion.h"
#include "pages/ZmBehav_Tunnelix.h"
#include "pages/home/ZmBehav_Clock.h"
#include "pages/home/ZmBehav_PageCloudServices.h"
#include "pages/home/ZmBehav_PageHeader.h"
#include "pages/home/ZmBehav_PageHome.h"
#include "pages/homenetwork/ZmBehav_HomeNetworkSecurity.h"
#include "pages/network/ZmBehav_FwSwitch.h"
#include "pages/network/ZmBehav_PopupHideForSSID.h"
#include "pages/password/ZmBehav_GA.h"
#include "pages/password/ZmBehav_Password.h"
#include "pages/shields/ZmBehav_PageProvider.h"
#include "pages/shields/ZmBehav_PageSecurity.h"
#include "pages/shields/ZmBehav_PageShields.h"
#include "pages/shields/ZmBehav_Shields.h"
#include "pages/statistics/ZmBehav_PageStatistics.h"
#include "pages/statistics/ZmBehav_RealTimeTraficChart.h"
#include "pages/statistics/ZmBehav_TrafficLed.h"
#include "pages/statistics/ZmBehav_TwinkleLed.h"
#include "pages/update/ZmBehav_PageUpdate.h"
#include "pages/update/ZmBehav_Version.h"
#include "sandbox/ZmBehav_AutoSnxMalware.h"
#include "sandbox/ZmBehav_PageSandbox.h"
#include "sandbox/ZmBehav_SnxScan.h"
#include "sandbox/securedesktop/ZmBehav_SMDesktopIcon.h"
#include "sandbox/securedesktop/ZmBehav_SM_Desktop.h"
#include "sandbox/securedesktop/ZmBehav_SnxTaskBar.h"
#include "scan/results/ZmBehav_PageScanLog.h"
#include "scan/ui/ScanPerElementBehaviors.h"
#include "scan/ui/SmartScanResultsUpdater.h"
#include "scan/ui/SmartScanResultsViruses.h"
#include "scan/ui/ZmBehav_ExplorerScans.h"
#include "scan/ui/ZmBehav_PageScan.h"
#include "scan/ui/ZmBehav_RoundProgress.h"
#include "scan/ui/ZmBehav_ScanProgress.h"
#include "scan/ui/ZmBehav_SmartScan.h"
#include "scan/ui/ZmBehav_SpecialScanList.h"
#include "scan/ui/ZmBehav_SsaverScanPopup.h"
#include "settings/behaviors/ZmBehav_GlobalExclusions.h"
#include "settings/behaviors/ZmBehav_PopupDataExchange.h"
#include "settings/behaviors/list/ZmBehav_PropertyList.h"
#include "settings/behaviors/list/ZmBehav_PropertyListAlerts.h"
#include "settings/behaviors/list/ZmBehav_PropertyListExclud.h"
#include "settings/behaviors/list/ZmBehav_PropertyListFWAddresses.h"
#include "settings/behaviors/list/ZmBehav_PropertyListFWPacketRules.h"
#include "settings/behaviors/list/ZmBehav_PropertyListFileExclusions.h"
#include "settings/behaviors/list/ZmBehav_PropertyListSSL.h"
#include "settings/behaviors/list/ZmBehav_PropertyListSandmoor.h"
#include "settings/behaviors/list/ZmBehav_PropertyListTree.h"
#include "settings/behaviors/properties/ZmBehav_PropertyCheckboxGroup.h"
#include "settings/behaviors/properties/ZmBehav_PropertyPUPScanning.h"
#include "settings/behaviors/properties/ZmBehav_PropertyProxySettings.h"
#include "settings/behaviors/properties/ZmBehav_PropertySSaver.h"
#include "settings/behaviors/properties/ZmBehav_PropertyScheduler.h"
#include "settings/behaviors/properties/ZmBehav_PropertySlider.h"
#include "settings/behaviors/properties/ZmBehav_PropertySnxBorder.h"
#include "settings/behaviors/properties/ZmBehav_PropertySnxCopyLimit.h"
#include "settings/behaviors/properties/ZmBehav_PropertyVirusAction.h"
#include "settings/behaviors/properties/ZmBehav_WordWrap.h"
#include "settings/behaviors/validation/ZmBehav_Validation.h"
#include "settings/languages/ZmBehav_SettingsLanguages.h"
#include "tools/ZmBehav_Settings_Tools.h"
#include "tools/patchmgmt/PatchManagement.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "tools/remoteassistance/ZmBehav_RemoteAssistance.h"
#include "tools/rescuedisc/ZmBehav_RescueDisc.h"
#include "tools/shredder/ZmBehav_Shredder.h"
#include "tools/skipfast/ZmBehav_Skipfast.h"

namespace {

using BehaviorMaker = std::unique_ptr<htmlui::GlobalBehavior> (*)(AppSubsystemHosts& hosts);
using zfw_connection_list::ZmBehav_PageFwConnections;

// A stock behaviour of the engine's SDK, kept in the application's list with the program's own.
template <typename Sdk>
class SdkBehavior final : public Sdk, public htmlui::GlobalBehavior {
 public:
  // Sdk comes first among the bases, so it is already constructed when its name is read here to
  // initialise GlobalBehavior; with the bases swapped, the name would be read before it was set.
  // The this-> is needed because Sdk is a template parameter, and a bare name is not looked up in
  // such a base when the template is parsed.
  SdkBehavior() : htmlui::GlobalBehavior(this->name) {}
};

// For constructors without arguments. The unnamed hosts parameter stays because an entry of
// kBehaviors must have exactly BehaviorMaker's type.
template <typename Behavior>
std::unique_ptr<htmlui::GlobalBehavior> Make(AppSubsystemHosts&) {
  // The conversion to a unique_ptr of GlobalBehavior compiles only when Behavior derives publicly
  // from that class. The SDK's path, popup, dropdown, form_ex, hover_click and shellicon meet this
  // through SdkBehavior; htmlayout::hyperlink is listed unwrapped and has to meet it by itself.
  return std::make_unique<Behavior>();
}

// A behaviour that asks the application for what two subsystems or more share gets its context.
template <typename Behavior>
std::unique_ptr<htmlui::GlobalBehavior> MakeInContext(AppSubsystemHosts& hosts) {
  // The context is forwarded as an lvalue, so a constructor that takes a reference binds to the
  // shared context itself, which must then outlive the behaviour. A Behavior without a constructor
  // for this argument does not compile, so a wrongly picked maker shows up at build time.
  return std::make_unique<Behavior>(hosts.context);
}

// A behaviour that serves one subsystem gets that subsystem's host.
template <typename Behavior, auto host>
std::unique_ptr<htmlui::GlobalBehavior> MakeWith(AppSubsystemHosts& hosts) {
  // The member pointer is a template argument, so each pair of behaviour and host becomes a
  // function of its own, whose address fits the table without extra data. The entry for
  // ZmBehav_SM_Desktop, for example, passes hosts.snxTaskbar, the same member that
  // ZmBehav_SnxTaskBar gets through MakeInContextWith.
  return std::make_unique<Behavior>(hosts.*host);
}

// The same with the application's context beside the host.
template <typename Behavior, auto host>
std::unique_ptr<htmlui::GlobalBehavior> MakeInContextWith(AppSubsystemHosts& hosts) {
  // Constructors used with this maker take the context first and the host second. Mind the similar
  // member names: ZmBehav_SmartScan is given smartScanPage, while SmartScanResultsViruses and
  // SmartScanResultsUpdater are given smartScan. ZmBehav_PageScan, ZmBehav_ExplorerScans and
  // ZmBehav_SpecialScanList share scanPage.
  return std::make_unique<Behavior>(hosts.context, hosts.*host);
}

// The software updater's page behaviour is made by its subsystem's own maker.
std::unique_ptr<htmlui::GlobalBehavior> MakePagePatchMgmt(AppSubsystemHosts& hosts) {
  // CreatePagePatchMgmt takes one host, while the table stores functions that take the whole
  // AppSubsystemHosts, so this wrapper bridges the two. The page's constructor can change without
  // touching this code.
  return patchmgmt::CreatePagePatchMgmt(hosts.patchMgmt);
}

// The per-element factory makes the subsystems' per-element behaviours besides the core's own.
std::unique_ptr<htmlui::GlobalBehavior> MakeFactory(AppSubsystemHosts& hosts) {
  // ScanPerElementBehaviors() runs when the table is walked, not during static initialisation, and
  // its result goes straight to the factory's constructor. What it supplies therefore needs no
  // entry in kBehaviors.
  return std::make_unique<ZmBehav_Factory>(hosts.context, ScanPerElementBehaviors());
}

// Registration order: each is linked in front of the ones before it.
constexpr BehaviorMaker kBehaviors[] = {
    &MakeInContextWith<ZmBehav_PageScan, &AppSubsystemHosts::scanPage>,
    &MakeInContextWith<ZmBehav_SmartScan, &AppSubsystemHosts::smartScanPage>,
    &MakeInContextWith<ZmBehav_ExplorerScans, &AppSubsystemHosts::scanPage>,
    &Make<ZmBehav_V_Grid>,
    &Make<SdkBehavior<htmlayout::path>>,
    &Make<ZmBehav_Flash>,
    &Make<ZmBehav_Grid>,
    &MakeInContextWith<ZmBehav_PageFwConnections, &AppSubsystemHosts::frame>,
    &MakeInContext<ZmBehav_RealTimeTraficChart>,
    &Make<ZmBehav_FW_Slider>,
    &Make<ZmBehav_PropertySlider>,
    &Make<ZmBehav_PropertyControl>,
    &Make<ZmBehav_PropertyCheckboxGroup>,
    &MakeInContext<ZmBehav_PropertyList>,
    &MakeInContext<ZmBehav_PropertyListTree>,
    &MakeInContext<ZmBehav_PropertyListExclud>,
    &MakeInContext<ZmBehav_PropertyListAlerts>,
    &MakeInContext<ZmBehav_PropertyListSSL>,
    &MakeInContext<ZmBehav_PropertyListFWAddresses>,
    &MakeInContext<ZmBehav_PropertyListFWPacketRules>,
    &MakeInContext<ZmBehav_PropertyListSandmoor>,
    &MakeInContext<ZmBehav_PropertyScheduler>,
    &Make<ZmBehav_PropertySSaver>,
    &Make<ZmBehav_PropertySnxBorder>,
    &Make<ZmBehav_PropertySnxCopyLimit>,
    &Make<ZmBehav_PropertyVirusAction>,
    &MakeInContext<ZmBehav_SettingsLanguages>,
    &MakeInContextWith<ZmBehav_PageProvider, &AppSubsystemHosts::shields>,
    &MakeInContext<ZmBehav_FwSwitch>,
    &MakeInContext<ZmBehav_PageShields>,
    &Make<ZmBehav_PageStatistics>,
    &MakeInContextWith<ZmBehav_PageUpdate, &AppSubsystemHosts::update>,
    &MakeInContext<ZmBehav_PageSandbox>,
    &MakeInContext<ZmBehav_PageSnxCheckReboot>,
    &MakeInContext<ZmBehav_FW_IPAddress>,
    &Make<ZmBehav_TaskBar>,
    &Make<SdkBehavior<htmlayout::popup>>,
    &Make<SdkBehavior<htmlayout::dropdown>>,
    &MakeFactory,
    &MakeInContext<ZmBehav_PageScanLog>,
    &MakeInContext<ZmBehav_PageFwUtilities>,
    &Make<ZmBehav_PropertyProxySettings>,
    &MakeInContextWith<ZmBehav_FW_ListApp, &AppSubsystemHosts::frame>,
    &Make<ZmBehav_FW_ColumnResizer>,
    &MakeInContextWith<ZmBehav_FW_Log, &AppSubsystemHosts::frame>,
    &Make<htmlayout::hyperlink>,
    &MakeInContext<ZmBehav_Version>,
    &MakeInContext<ZmBehav_Password>,
    &Make<ZmBehav_Command>,
    &Make<SdkBehavior<htmlayout::form_ex>>,
    &Make<ZmBehav_Validation>,
    &Make<ZmBehav_ComboboxEx>,
    &MakeInContext<ZmBehav_GA>,
    &MakeInContext<ZmBehav_VirusFound>,
    &Make<ZmBehav_AutoSnxMalware>,
    &MakeInContextWith<sandbox::ZmBehav_SnxTaskBar, &AppSubsystemHosts::snxTaskbar>,
    &MakeInContextWith<ZmBehav_SnxScan, &AppSubsystemHosts::snxScan>,
    &MakeInContextWith<ZmBehav_ScanProgress, &AppSubsystemHosts::scanToaster>,
    &Make<ZmBehav_Clock>,
    &Make<sandbox::ZmBehav_SMDesktopIcon>,
    &MakeWith<sandbox::ZmBehav_SM_Desktop, &AppSubsystemHosts::snxTaskbar>,
    &MakeInContextWith<ZmBehav_SsaverScanPopup, &AppSubsystemHosts::scanToaster>,
    &MakeInContext<ZmBehav_RCResponse>,
    &MakeInContextWith<ZmBehav_RemoteAssistance, &AppSubsystemHosts::remoteAssistance>,
    &MakeInContext<ZmBehav_PopupDataExchange>,
    &MakeInContext<ZmBehav_PageCloudServices>,
    &Make<SdkBehavior<htmlayout::hover_click>>,
    &Make<ZmBehav_GlobalExclusions>,
    &MakeInContext<ZmBehav_PageHome>,
    &MakeInContextWith<ZmBehav_Shredder, &AppSubsystemHosts::shredder>,
    &MakePagePatchMgmt,
    &MakeInContext<ZmBehav_PageSecurity>,
    &Make<SdkBehavior<htmlayout::shellicon>>,
    &MakeInContext<ZmBehav_Tunnelix>,
    &MakeInContext<ZmBehav_RemoteContent>,
    &Make<ZmBehav_WordWrap>,
    &MakeInContext<ZmBehav_PopupHideForSSID>,
    &MakeInContext<ZmBehav_RescueDisc>,
    &Make<ZmBehav_Accordion>,
    &MakeInContext<ZmBehav_FW_Cleanup>,
    &MakeInContext<ZmBehav_FW_BlockedAppList>,
    &Make<ZmBehav_TwinkleLed>,
    &MakeInContext<ZmBehav_TrafficLed>,
    &MakeInContextWith<ZmBehav_Shields, &AppSubsystemHosts::shields>,
    &MakeInContext<ZmBehav_Settings_Tools>,
    &MakeInContext<ZmBehav_PageHeader>,
    &MakeInContext<ZmBehav_PageMarket>,
    &MakeWith<ZmBehav_PageAccount, &AppSubsystemHosts::accountPage>,
    &MakeInContext<ZmBehav_PropertyListFileExclusions>,
    &MakeInContextWith<ZmBehav_SpecialScanList, &AppSubsystemHosts::scanPage>,
    &Make<ZmBehav_RoundProgress>,
    &MakeInContext<ZmBehav_Skipfast>,
    &MakeInContext<ZmBehav_HomeNetworkSecurity>,
    &MakeWith<SmartScanResultsViruses, &AppSubsystemHosts::smartScan>,
    &MakeInContextWith<bcu::BrowserCleanupFrame, &AppSubsystemHosts::browserCleanup>,
    &MakeWith<SmartScanResultsUpdater, &AppSubsystemHosts::smartScan>,
    &MakeInContext<ZmBehav_PropertyPUPScanning>,
    &Make<ZmBehav_ProgressAnim>};

}  // namespace

// hosts_ must be set before this call, because every maker receives the object it points to. Each
// call constructs a complete new set of behaviours and links it, so one call per application
// object is enough.
void Zm5_App::InitBehaviors() {
  // List order is the reverse of table order. The table starts with ZmBehav_PageScan,
  // ZmBehav_SmartScan and ZmBehav_ExplorerScans, so after three rounds ExplorerScans stands in
  // front, then SmartScan, then PageScan. ZmBehav_ProgressAnim, the last entry, ends up ahead of
  // all the others linked here.
  for (const BehaviorMaker make : kBehaviors) {
    // The maker's result is passed on as a temporary, so the loop keeps no pointer to the
    // behaviour and has nothing to release.
    LinkGlobalBehavior(make(*hosts_));
  }
}
