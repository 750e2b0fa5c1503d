#include "app/object/AppNotifications.h"

#include <memory>
#include <string>
#include <tuple>

#include "app/object/DeskRequests.h"
#include "app/object/NotificationHost.h"
#include "app/object/PendingSteps.h"
#include "crt/Lock.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/FirewallAlertHost.h"
#include "notify/alerts/FirewallNotificationHandlers.h"
#include "notify/alerts/RemoteContentAlertHost.h"
#include "notify/alerts/RemoteContentHandlers.h"
#include "notify/alerts/SandboxAlertHandlers.h"
#include "notify/alerts/SandboxAlertHost.h"
#include "notify/alerts/ThreatAlertHandlers.h"
#include "notify/alerts/ThreatAlertHost.h"
#include "notify/alerts/TunnelixNotifications.h"
#include "notify/alerts/UpdateAlertHost.h"
#include "notify/alerts/UpdateNotificationHandlers.h"

namespace {

// The makers of the hosts a slot's handler gets.
constexpr auto kTray = &NotificationHost::MakeAlertTray;
constexpr auto kThreats = &NotificationHost::MakeThreatAlertHost;
constexpr auto kSandbox = &NotificationHost::MakeSandboxAlertHost;
constexpr auto kUpdates = &NotificationHost::MakeUpdateAlertHost;
constexpr auto kFirewall = &NotificationHost::MakeFirewallAlertHost;
constexpr auto kRemoteContent = &NotificationHost::MakeRemoteContentAlertHost;
constexpr auto kVpn = &NotificationHost::MakeTunnelixHost;

}  // namespace

bool AppNotifications::UiReady() const { return host_.HtmlReady() && trayReady_; }

bool AppNotifications::Passes(Gate gate) const {
  switch (gate) {
    case Gate::kNone:
      return true;
    case Gate::kHtml:
      return host_.HtmlReady();
    case Gate::kTray:
    case Gate::kTrayAnsweringZero:
      return trayReady_;
    case Gate::kHtmlAndTray:
      return UiReady();
  }
  return false;
}

DWORD AppNotifications::StandIn(std::string_view slot, Gate gate, DWORD answer) {
  if (!Passes(gate)) {
    return gate == Gate::kTray ? kNotificationNotReady : 0;
  }
  app::RecordPendingStep(slot);
  return answer;
}

template <typename Handler, typename... Hosts>
DWORD AppNotifications::Alert(std::string_view slot, Gate gate, Handler handler,
                              std::unique_ptr<Hosts> (NotificationHost::*... make)()) {
  if (!Passes(gate)) {
    return StandIn(slot, gate, 0);
  }
  const std::tuple<std::unique_ptr<Hosts>...> hosts{(host_.*make)()...};
  if (!std::apply([](const auto&... made) { return ((made != nullptr) && ...); }, hosts)) {
    return StandIn(slot, gate, 0);
  }
  return static_cast<DWORD>(std::apply([&](const auto&... made) { return handler(*made...); }, hosts));
}

template <typename Handler>
DWORD AppNotifications::Desk(std::string_view slot, Gate gate, DWORD answer, Handler handler) {
  const std::unique_ptr<DeskRequests> desk = Passes(gate) ? host_.MakeDeskRequests() : nullptr;
  if (desk == nullptr) {
    return StandIn(slot, gate, answer);
  }
  return handler(*desk);
}

DWORD AppNotifications::OnVirusBlocked(DWORD /*ignored1*/, ZmDetectionEvent* event, int32_t toasterFlag,
                                       LPCWSTR callerText, DWORD /*ignored2*/) {
  return Alert(
      "IZemroNotification::OnVirusBlocked", Gate::kHtmlAndTray,
      [&](AlertTray& tray, ThreatAlertHost& host) {
        return ::OnVirusBlocked(tray, host, event, toasterFlag, callerText);
      },
      kTray, kThreats);
}

DWORD AppNotifications::OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) {
  return Alert(
      "IZemroNotification::OnRootkitOrSuspiciousFound", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnRootkitOrSuspiciousFound(tray, found); }, kTray);
}

DWORD AppNotifications::OnThreatDetected(ZmThreatDetectedRequest* request) {
  return Alert(
      "IZemroNotification::OnThreatDetected", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnThreatDetected(tray, request); }, kTray);
}

DWORD AppNotifications::OnBehaviorShieldAlert(int32_t toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                                              DWORD /*ignored*/, int32_t value6, int32_t value7, int32_t* answer) {
  return Alert(
      "IZemroNotification::OnBehaviorShieldAlert", Gate::kHtmlAndTray,
      [&](AlertTray& tray) {
        return ::OnBehaviorShieldAlert(tray, toasterFlag, text1, text2, text3, value6, value7, answer);
      },
      kTray);
}

DWORD AppNotifications::OnAuthorizationRequest(ZmAuthorizationRequest* request) {
  return Alert(
      "IZemroNotification::OnAuthorizationRequest", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnAuthorizationRequest(tray, host, request); }, kTray,
      kUpdates);
}

DWORD AppNotifications::OnAutoSandboxQuestion(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value,
                                              int32_t* answer, int32_t toasterFlag) {
  return Alert(
      "IZemroNotification::OnAutoSandboxQuestion", Gate::kTray,
      [&](AlertTray& tray) { return ::OnAutoSandboxQuestion(tray, text1, text2, text3, value, answer, toasterFlag); },
      kTray);
}

DWORD AppNotifications::OnFileReputationOnDownload(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                   int32_t* answer) {
  return Alert(
      "IZemroNotification::OnFileReputationOnDownload", Gate::kTrayAnsweringZero,
      [&](AlertTray& tray) {
        return ::OnFileReputationOnDownload(tray, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                            static_cast<DWORD>(value3), static_cast<DWORD>(value4), answer);
      },
      kTray);
}

DWORD AppNotifications::OnHardenedModeAlert(LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind) {
  return Alert(
      "IZemroNotification::OnHardenedModeAlert", Gate::kTray,
      [&](AlertTray& tray, ThreatAlertHost& host) {
        return ::OnHardenedModeAlert(tray, host, file, answer, source, kind);
      },
      kTray, kThreats);
}

DWORD AppNotifications::OnRebootRequest(int32_t flag) {
  return Alert(
      "IZemroNotification::OnRebootRequest", Gate::kNone,
      [&](UpdateAlertHost& host) { return ::OnRebootRequest(host, flag); }, kUpdates);
}

DWORD AppNotifications::OnAutoSandboxScanStarted(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                 int32_t ownerId, int32_t value6, int32_t value7, LPCWSTR fileName,
                                                 int32_t value9) {
  return Alert(
      "IZemroNotification::OnAutoSandboxScanStarted", Gate::kTrayAnsweringZero,
      [&](AlertTray& tray) {
        return ::OnAutoSandboxScanStarted(tray, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                          static_cast<DWORD>(value3), static_cast<DWORD>(value4),
                                          static_cast<DWORD>(ownerId), static_cast<DWORD>(value6),
                                          static_cast<DWORD>(value7), fileName, static_cast<DWORD>(value9));
      },
      kTray);
}

DWORD AppNotifications::OnAutoSandboxScanProgress(int32_t ownerId, int32_t progress1, int32_t progress2) {
  return Alert(
      "IZemroNotification::OnAutoSandboxScanProgress", Gate::kNone,
      [&](SandboxAlertHost& host) {
        return ::OnAutoSandboxScanProgress(host, static_cast<DWORD>(ownerId), static_cast<DWORD>(progress1),
                                           static_cast<DWORD>(progress2));
      },
      kSandbox);
}

DWORD AppNotifications::OnSandboxInfo(int32_t count) {
  return Alert(
      "IZemroNotification::OnSandboxInfo", Gate::kTray,
      [&](AlertTray& tray) { return ::OnSandboxInfo(tray, static_cast<DWORD>(count)); }, kTray);
}

DWORD AppNotifications::OnUpdateResult(int32_t resultKind) {
  return Alert(
      "IZemroNotification::OnUpdateResult", Gate::kHtmlAndTray,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnUpdateResult(tray, host, resultKind); }, kTray,
      kUpdates);
}

DWORD AppNotifications::OnUnsecuredWifi(LPCWSTR networkName) {
  return Alert(
      "IZemroNotification::OnUnsecuredWifi", Gate::kNone,
      [&](AlertTray& tray) { return ::OnUnsecuredWifi(tray, networkName, IsPartnerVpnInstalled()); }, kTray);
}

DWORD AppNotifications::Reserved14(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved15(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved16(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowPageRequest(LPCWSTR dialogResource, int32_t flag, int32_t elementId, LPCWSTR urlSuffix) {
  return Alert(
      "IZemroNotification::OnShowPageRequest", Gate::kTray,
      [&](AlertTray& tray) { return ::OnShowPageRequest(tray, dialogResource, flag, elementId, urlSuffix); }, kTray);
}

DWORD AppNotifications::Reserved18(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowTaskbarPopup(int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) {
  return Alert(
      "IZemroNotification::OnShowTaskbarPopup", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnShowTaskbarPopup(tray, messageType, buttonFlags, title, body); }, kTray);
}

DWORD AppNotifications::OnShowSandmoorBrowserPage(LPCWSTR address) {
  return Desk("IZemroNotification::OnShowSandmoorBrowserPage", Gate::kHtmlAndTray, 0,
              [&](DeskRequests& desk) { return desk.OnShowSandmoorBrowserPage(address); });
}

DWORD AppNotifications::GetAppVisibility(int32_t* state) {
  return Desk("IZemroNotification::GetAppVisibility", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.GetAppVisibility(state); });
}

DWORD AppNotifications::OnShowThreatToast(LPCWSTR shieldName) {
  return Alert(
      "IZemroNotification::OnShowThreatToast", Gate::kNone,
      [&](AlertTray& tray, ThreatAlertHost& host) { return ::OnShowThreatToast(tray, host, shieldName); }, kTray,
      kThreats);
}

DWORD AppNotifications::OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) {
  return Desk("IZemroNotification::OnShredderProgress", Gate::kHtmlAndTray, 0,
              [&](DeskRequests& desk) { return desk.OnShredderProgress(kind, value, path); });
}

DWORD AppNotifications::OnLanguageChanged(int32_t languageId) {
  return Alert(
      "IZemroNotification::OnLanguageChanged", Gate::kTray,
      [&](AlertTray& tray) { return ::OnLanguageChanged(tray, languageId); }, kTray);
}

DWORD AppNotifications::OnShowStringMessage(UINT boxType, DWORD /*ignored*/, UINT stringId, DWORD argument) {
  return Alert(
      "IZemroNotification::OnShowStringMessage", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) {
        return ::OnShowStringMessage(tray, host, boxType, stringId, argument);
      },
      kTray, kUpdates);
}

DWORD AppNotifications::Reserved26(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved27(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnShowRemoteContent(int32_t elementId) {
  return Alert(
      "IZemroNotification::OnShowRemoteContent", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnShowRemoteContent(tray, elementId); }, kTray);
}

DWORD AppNotifications::Reserved29(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved30(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved31(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnRefreshUi(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/,
                                    DWORD /*value5*/) {
  return Alert(
      "IZemroNotification::OnRefreshUi", Gate::kHtmlAndTray, [&](UpdateAlertHost& host) { return ::OnRefreshUi(host); },
      kUpdates);
}

DWORD AppNotifications::OnShowDialogRequest(int32_t dialogId, LPCWSTR html, LPWSTR answer, DWORD* answerSize,
                                            UINT flags, int32_t countDownButton, int32_t countDownSeconds,
                                            int32_t elementId, LPCWSTR urlSuffix) {
  return Alert(
      "IZemroNotification::OnShowDialogRequest", Gate::kNone,
      [&](AlertTray& tray, RemoteContentAlertHost& host) {
        return ::OnShowDialogRequest(tray, host, dialogId, html, answer, answerSize, flags, countDownButton,
                                     countDownSeconds, elementId, urlSuffix);
      },
      kTray, kRemoteContent);
}

DWORD AppNotifications::OnSslProtocolWarning(DWORD /*ignored1*/, DWORD /*ignored2*/, DWORD /*ignored3*/,
                                             DWORD /*ignored4*/, LPCWSTR text, DWORD /*ignored5*/, int32_t kind) {
  return Alert(
      "IZemroNotification::OnSslProtocolWarning", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnSslProtocolWarning(tray, text, kind); }, kTray);
}

DWORD AppNotifications::OnShowStringMessages(DWORD value1, DWORD value2, DWORD value3, DWORD value4) {
  const DWORD values[] = {value1, value2, value3, value4};
  return Alert(
      "IZemroNotification::OnShowStringMessages", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnShowStringMessages(tray, host, values); }, kTray,
      kUpdates);
}

DWORD AppNotifications::Reserved36(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) { return 0; }

DWORD AppNotifications::Reserved37(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

void AppNotifications::Reserved38(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) {}

void AppNotifications::Reserved39(DWORD /*value1*/, DWORD /*value2*/) {}

DWORD AppNotifications::OnSslSecurityException(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5,
                                               DWORD value6, DWORD value7, int32_t* accepted, int32_t* remember) {
  return Alert(
      "IZemroNotification::OnSslSecurityException", Gate::kNone,
      [&](AlertTray& tray, FirewallAlertHost& host) {
        return ::OnSslSecurityException(tray, host, value1, value2, value3, value4, value5, value6, value7, accepted,
                                        remember);
      },
      kTray, kFirewall);
}

DWORD AppNotifications::OnShowFixedMessage() {
  return Alert(
      "IZemroNotification::OnShowFixedMessage", Gate::kNone,
      [&](AlertTray& tray) { return ::OnShowFixedMessage(tray); }, kTray);
}

DWORD AppNotifications::OnMailSignatureToaster(int32_t* shown) {
  return Alert(
      "IZemroNotification::OnMailSignatureToaster", Gate::kTray,
      [&](AlertTray& tray) { return ::OnMailSignatureToaster(tray, shown); }, kTray);
}

DWORD AppNotifications::OnShowMailSslSettings() {
  return Alert(
      "IZemroNotification::OnShowMailSslSettings", Gate::kNone,
      [&](AlertTray& tray) { return ::OnShowMailSslSettings(tray); }, kTray);
}

DWORD AppNotifications::OnTasksChanged() {
  return Alert(
      "IZemroNotification::OnTasksChanged", Gate::kHtml, [&](UpdateAlertHost& host) { return ::OnTasksChanged(host); },
      kUpdates);
}

DWORD AppNotifications::OnComponentsChanged() {
  return Alert(
      "IZemroNotification::OnComponentsChanged", Gate::kNone,
      [&](UpdateAlertHost& host) { return ::OnComponentsChanged(host); }, kUpdates);
}

DWORD AppNotifications::OnShowHomePage(DWORD /*ignored*/) {
  return Alert(
      "IZemroNotification::OnShowHomePage", Gate::kTray, [&](AlertTray& tray) { return ::OnShowHomePage(tray); },
      kTray);
}

DWORD AppNotifications::OnShowScanPage() {
  return Alert(
      "IZemroNotification::OnShowScanPage", Gate::kTray, [&](AlertTray& tray) { return ::OnShowScanPage(tray); },
      kTray);
}

DWORD AppNotifications::OnUpdateDefinitionsRequest() {
  return Alert(
      "IZemroNotification::OnUpdateDefinitionsRequest", Gate::kTray,
      [&](AlertTray& tray) { return ::OnUpdateDefinitionsRequest(tray); }, kTray);
}

DWORD AppNotifications::OnExplorerScanRequest(LPCWSTR pathList) {
  return Alert(
      "IZemroNotification::OnExplorerScanRequest", Gate::kTray,
      [&](AlertTray& tray) { return ::OnExplorerScanRequest(tray, pathList); }, kTray);
}

DWORD AppNotifications::OnFixUnprotectedRequest() {
  return Alert(
      "IZemroNotification::OnFixUnprotectedRequest", Gate::kTray,
      [&](AlertTray& tray) { return ::OnFixUnprotectedRequest(tray); }, kTray);
}

DWORD AppNotifications::GetStatusSummary(int32_t* isProtected, LPWSTR text, LPWSTR stateText, int32_t* state,
                                         int32_t* flag, LPWSTR text6, LPWSTR text7, LPWSTR text8) {
  return Alert(
      "IZemroNotification::GetStatusSummary", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) {
        return ::GetStatusSummary(tray, host, isProtected, text, stateText, state, flag, text6, text7, text8);
      },
      kTray, kUpdates);
}

DWORD AppNotifications::IsRefreshNeeded(int32_t* needed) {
  return Alert(
      "IZemroNotification::IsRefreshNeeded", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) {
        crt::MutexLock guard(refreshQueryLock_);
        return ::IsRefreshNeeded(tray, host, previousRefreshQuery_, needed);
      },
      kTray, kUpdates);
}

DWORD AppNotifications::OnShowSandmoorGadgetPage() {
  return Desk("IZemroNotification::OnShowSandmoorGadgetPage", Gate::kNone, 0,
              [](DeskRequests& desk) { return desk.OnShowSandmoorGadgetPage(); });
}

DWORD AppNotifications::OnRemoteAssistanceEvent(int32_t flag, int32_t value) {
  return Desk("IZemroNotification::OnRemoteAssistanceEvent", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnRemoteAssistanceEvent(flag, value); });
}

DWORD AppNotifications::OnRemoteAssistanceEnded() {
  return Desk("IZemroNotification::OnRemoteAssistanceEnded", Gate::kNone, 0,
              [](DeskRequests& desk) { return desk.OnRemoteAssistanceEnded(); });
}

DWORD AppNotifications::OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) {
  return Desk("IZemroNotification::OnRemoteAssistanceRequest", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnRemoteAssistanceRequest(value1, value2, answer); });
}

DWORD AppNotifications::OnTunnelixStateChanged() {
  return Alert(
      "IZemroNotification::OnTunnelixStateChanged", Gate::kNone,
      [](TunnelixNotificationHost& vpn) { return ::OnTunnelixStateChanged(vpn); }, kVpn);
}

DWORD AppNotifications::OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) {
  return Alert(
      "IZemroNotification::OnTunnelixServerChanged", Gate::kNone,
      [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixServerChanged(vpn, server); }, kVpn);
}

DWORD AppNotifications::OnTunnelixEvent(int32_t state) {
  return Alert(
      "IZemroNotification::OnTunnelixEvent", Gate::kNone,
      [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixEvent(vpn, state); }, kVpn);
}

DWORD AppNotifications::OnTunnelixStatusChanged(const engine::_vpnStatus* status) {
  return Alert(
      "IZemroNotification::OnTunnelixStatusChanged", Gate::kNone,
      [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixStatusChanged(vpn, status); }, kVpn);
}

DWORD AppNotifications::Reserved61(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnTunnelixAccountChanged(ZmTunnelixAccountRecord* /*account*/) {
  return Alert(
      "IZemroNotification::OnTunnelixAccountChanged", Gate::kNone,
      [](TunnelixNotificationHost& vpn) { return ::OnTunnelixAccountChanged(vpn); }, kVpn);
}

DWORD AppNotifications::OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) {
  return Alert(
      "IZemroNotification::OnTunnelixAutoConnectEvent", Gate::kNone,
      [&](TunnelixNotificationHost& vpn, AlertTray& tray) {
        return ::OnTunnelixAutoConnectEvent(vpn, tray, type, networkName);
      },
      kVpn, kTray);
}

DWORD AppNotifications::OnTunnelixError(int32_t noToaster, int32_t errorCode) {
  return Alert(
      "IZemroNotification::OnTunnelixError", Gate::kNone,
      [&](TunnelixNotificationHost& vpn, AlertTray& tray) {
        return ::OnTunnelixError(vpn, tray, noToaster, errorCode);
      },
      kVpn, kTray);
}

DWORD AppNotifications::OnPostCommand(LPCWSTR command) {
  return Desk("IZemroNotification::OnPostCommand", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnPostCommand(command); });
}

DWORD AppNotifications::OnSkipfastResult(int32_t resultKind, int32_t errorCode) {
  return Alert(
      "IZemroNotification::OnSkipfastResult", Gate::kTray,
      [&](AlertTray& tray, RemoteContentAlertHost& host) {
        return ::OnSkipfastResult(tray, host, resultKind, errorCode);
      },
      kTray, kRemoteContent);
}

DWORD AppNotifications::GetRecycleBinInfo(DWORD value1, DWORD value2) {
  return Desk("IZemroNotification::GetRecycleBinInfo", Gate::kNone, kNoRecycleBinLibrary,
              [&](DeskRequests& desk) { return desk.GetRecycleBinInfo(value1, value2); });
}

DWORD AppNotifications::EmptyRecycleBin(DWORD value1, DWORD value2) {
  return Desk("IZemroNotification::EmptyRecycleBin", Gate::kNone, kNoRecycleBinLibrary,
              [&](DeskRequests& desk) { return desk.EmptyRecycleBin(value1, value2); });
}

void AppNotifications::Reserved69() {}

void AppNotifications::Reserved70(DWORD /*value*/) {}

void AppNotifications::Reserved71(DWORD /*value*/) {}

DWORD AppNotifications::GetRemoteContentUrl(LPWSTR address, int32_t elementId) {
  return Alert(
      "IZemroNotification::GetRemoteContentUrl", Gate::kNone,
      [&](RemoteContentAlertHost& host) { return ::GetRemoteContentUrl(host, address, elementId); }, kRemoteContent);
}

DWORD AppNotifications::OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) {
  return Alert(
      "IZfwNotification::OnFirewallQuestion", Gate::kHtmlAndTray,
      [&](AlertTray& tray) { return ::OnFirewallQuestion(tray, question, application); }, kTray);
}

DWORD AppNotifications::OnFirewallSettingsChanged(DWORD /*ignored*/) {
  return Alert(
      "IZfwNotification::OnFirewallSettingsChanged", Gate::kNone,
      [&](FirewallAlertHost& host) { return ::OnFirewallSettingsChanged(host); }, kFirewall);
}

DWORD AppNotifications::OnNetworkDetected(ZfwNetworkProfile* profile, int32_t* remember) {
  return Alert(
      "IZfwNotification::OnNetworkDetected", Gate::kTray,
      [&](AlertTray& tray, FirewallAlertHost& host) { return ::OnNetworkDetected(tray, host, profile, remember); },
      kTray, kFirewall);
}

DWORD AppNotifications::OnFirewallProfileChanged(ZfwNetworkProfile* profile) {
  return Alert(
      "IZfwNotification::OnFirewallProfileChanged", Gate::kHtmlAndTray,
      [&](AlertTray& tray, FirewallAlertHost& host) { return ::OnFirewallProfileChanged(tray, host, profile); }, kTray,
      kFirewall);
}

DWORD AppNotifications::IsUiReady(DWORD /*ignored*/) { return UiReady() ? 0 : kFirewallUiNotReady; }

DWORD AppNotifications::OnFirewallStateChanged() {
  return Alert(
      "IZfwNotification::OnFirewallStateChanged", Gate::kNone,
      [&](FirewallAlertHost& host) { return ::OnFirewallStateChanged(host); }, kFirewall);
}

DWORD AppNotifications::OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) {
  return Alert(
      "IZfwNotification::OnFirewallRuleApplied", Gate::kHtmlAndTray,
      [&](AlertTray& tray, FirewallAlertHost& host) {
        return ::OnFirewallRuleApplied(tray, host, guid1, guid2, guid3, guid4, kind);
      },
      kTray, kFirewall);
}
