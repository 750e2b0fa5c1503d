#include "app/object/AppNotifications.h"

#include <memory>
#include <string>

#include "app/object/DeskRequests.h"
#include "app/object/NotificationHost.h"
#include "app/object/PendingSteps.h"
#include "crt/Lock.h"
#include "notify/alerts/AlertHost.h"
#include "notify/alerts/FirewallNotificationHandlers.h"
#include "notify/alerts/RemoteContentHandlers.h"
#include "notify/alerts/SandboxAlertHandlers.h"
#include "notify/alerts/ThreatAlertHandlers.h"
#include "notify/alerts/TunnelixNotifications.h"
#include "notify/alerts/UpdateNotificationHandlers.h"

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

template <typename Handler>
DWORD AppNotifications::Vpn(std::string_view slot, Handler handler) {
  const std::unique_ptr<TunnelixNotificationHost> vpn = host_.MakeTunnelixHost();
  const std::unique_ptr<AlertHost> alerts = host_.MakeAlertHost();
  if (vpn == nullptr || alerts == nullptr) {
    return StandIn(slot, Gate::kNone, 0);
  }
  return handler(*vpn, *alerts);
}

template <typename Handler>
DWORD AppNotifications::Alert(std::string_view slot, Gate gate, Handler handler) {
  const std::unique_ptr<AlertHost> alerts = Passes(gate) ? host_.MakeAlertHost() : nullptr;
  if (alerts == nullptr) {
    return StandIn(slot, gate, 0);
  }
  return static_cast<DWORD>(handler(*alerts));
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
  return Alert("IZemroNotification::OnVirusBlocked", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnVirusBlocked(alerts, event, toasterFlag, callerText); });
}

DWORD AppNotifications::OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) {
  return Alert("IZemroNotification::OnRootkitOrSuspiciousFound", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnRootkitOrSuspiciousFound(alerts, found); });
}

DWORD AppNotifications::OnThreatDetected(ZmThreatDetectedRequest* request) {
  return Alert("IZemroNotification::OnThreatDetected", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnThreatDetected(alerts, request); });
}

DWORD AppNotifications::OnBehaviorShieldAlert(int32_t toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                                              DWORD /*ignored*/, int32_t value6, int32_t value7, int32_t* answer) {
  return Alert("IZemroNotification::OnBehaviorShieldAlert", Gate::kHtmlAndTray, [&](AlertHost& alerts) {
    return ::OnBehaviorShieldAlert(alerts, toasterFlag, text1, text2, text3, value6, value7, answer);
  });
}

DWORD AppNotifications::OnAuthorizationRequest(ZmAuthorizationRequest* request) {
  return Alert("IZemroNotification::OnAuthorizationRequest", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnAuthorizationRequest(alerts, request); });
}

DWORD AppNotifications::OnAutoSandboxQuestion(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value,
                                              int32_t* answer, int32_t toasterFlag) {
  return Alert("IZemroNotification::OnAutoSandboxQuestion", Gate::kTray, [&](AlertHost& alerts) {
    return ::OnAutoSandboxQuestion(alerts, text1, text2, text3, value, answer, toasterFlag);
  });
}

DWORD AppNotifications::OnFileReputationOnDownload(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                   int32_t* answer) {
  return Alert("IZemroNotification::OnFileReputationOnDownload", Gate::kTrayAnsweringZero, [&](AlertHost& alerts) {
    return ::OnFileReputationOnDownload(alerts, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                        static_cast<DWORD>(value3), static_cast<DWORD>(value4), answer);
  });
}

DWORD AppNotifications::OnHardenedModeAlert(LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind) {
  return Alert("IZemroNotification::OnHardenedModeAlert", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnHardenedModeAlert(alerts, file, answer, source, kind); });
}

DWORD AppNotifications::OnRebootRequest(int32_t flag) {
  return Alert("IZemroNotification::OnRebootRequest", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnRebootRequest(alerts, flag); });
}

DWORD AppNotifications::OnAutoSandboxScanStarted(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                 int32_t ownerId, int32_t value6, int32_t value7, LPCWSTR fileName,
                                                 int32_t value9) {
  return Alert("IZemroNotification::OnAutoSandboxScanStarted", Gate::kTrayAnsweringZero, [&](AlertHost& alerts) {
    return ::OnAutoSandboxScanStarted(alerts, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                      static_cast<DWORD>(value3), static_cast<DWORD>(value4),
                                      static_cast<DWORD>(ownerId), static_cast<DWORD>(value6),
                                      static_cast<DWORD>(value7), fileName, static_cast<DWORD>(value9));
  });
}

DWORD AppNotifications::OnAutoSandboxScanProgress(int32_t ownerId, int32_t progress1, int32_t progress2) {
  return Alert("IZemroNotification::OnAutoSandboxScanProgress", Gate::kNone, [&](AlertHost& alerts) {
    return ::OnAutoSandboxScanProgress(alerts, static_cast<DWORD>(ownerId), static_cast<DWORD>(progress1),
                                       static_cast<DWORD>(progress2));
  });
}

DWORD AppNotifications::OnSandboxInfo(int32_t count) {
  return Alert("IZemroNotification::OnSandboxInfo", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnSandboxInfo(alerts, static_cast<DWORD>(count)); });
}

DWORD AppNotifications::OnUpdateResult(int32_t resultKind) {
  return Alert("IZemroNotification::OnUpdateResult", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnUpdateResult(alerts, resultKind); });
}

DWORD AppNotifications::OnUnsecuredWifi(LPCWSTR networkName) {
  return Alert("IZemroNotification::OnUnsecuredWifi", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnUnsecuredWifi(alerts, networkName, IsPartnerVpnInstalled()); });
}

DWORD AppNotifications::Reserved14(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved15(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved16(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowPageRequest(LPCWSTR dialogResource, int32_t flag, int32_t elementId, LPCWSTR urlSuffix) {
  return Alert("IZemroNotification::OnShowPageRequest", Gate::kTray, [&](AlertHost& alerts) {
    return ::OnShowPageRequest(alerts, dialogResource, flag, elementId, urlSuffix);
  });
}

DWORD AppNotifications::Reserved18(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowTaskbarPopup(int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) {
  return Alert("IZemroNotification::OnShowTaskbarPopup", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnShowTaskbarPopup(alerts, messageType, buttonFlags, title, body); });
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
  return Alert("IZemroNotification::OnShowThreatToast", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowThreatToast(alerts, shieldName); });
}

DWORD AppNotifications::OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) {
  return Desk("IZemroNotification::OnShredderProgress", Gate::kHtmlAndTray, 0,
              [&](DeskRequests& desk) { return desk.OnShredderProgress(kind, value, path); });
}

DWORD AppNotifications::OnLanguageChanged(int32_t languageId) {
  return Alert("IZemroNotification::OnLanguageChanged", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnLanguageChanged(alerts, languageId); });
}

DWORD AppNotifications::OnShowStringMessage(UINT boxType, DWORD /*ignored*/, UINT stringId, DWORD argument) {
  return Alert("IZemroNotification::OnShowStringMessage", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowStringMessage(alerts, boxType, stringId, argument); });
}

DWORD AppNotifications::Reserved26(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved27(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnShowRemoteContent(int32_t elementId) {
  return Alert("IZemroNotification::OnShowRemoteContent", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnShowRemoteContent(alerts, elementId); });
}

DWORD AppNotifications::Reserved29(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved30(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved31(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnRefreshUi(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/,
                                    DWORD /*value5*/) {
  return Alert("IZemroNotification::OnRefreshUi", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnRefreshUi(alerts); });
}

DWORD AppNotifications::OnShowDialogRequest(int32_t dialogId, LPCWSTR html, LPWSTR answer, DWORD* answerSize,
                                            UINT flags, int32_t countDownButton, int32_t countDownSeconds,
                                            int32_t elementId, LPCWSTR urlSuffix) {
  return Alert("IZemroNotification::OnShowDialogRequest", Gate::kNone, [&](AlertHost& alerts) {
    return ::OnShowDialogRequest(alerts, dialogId, html, answer, answerSize, flags, countDownButton, countDownSeconds,
                                 elementId, urlSuffix);
  });
}

DWORD AppNotifications::OnSslProtocolWarning(DWORD /*ignored1*/, DWORD /*ignored2*/, DWORD /*ignored3*/,
                                             DWORD /*ignored4*/, LPCWSTR text, DWORD /*ignored5*/, int32_t kind) {
  return Alert("IZemroNotification::OnSslProtocolWarning", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnSslProtocolWarning(alerts, text, kind); });
}

DWORD AppNotifications::OnShowStringMessages(DWORD value1, DWORD value2, DWORD value3, DWORD value4) {
  const DWORD values[] = {value1, value2, value3, value4};
  return Alert("IZemroNotification::OnShowStringMessages", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowStringMessages(alerts, values); });
}

DWORD AppNotifications::Reserved36(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) { return 0; }

DWORD AppNotifications::Reserved37(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

void AppNotifications::Reserved38(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) {}

void AppNotifications::Reserved39(DWORD /*value1*/, DWORD /*value2*/) {}

DWORD AppNotifications::OnSslSecurityException(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5,
                                               DWORD value6, DWORD value7, int32_t* accepted, int32_t* remember) {
  return Alert("IZemroNotification::OnSslSecurityException", Gate::kNone, [&](AlertHost& alerts) {
    return ::OnSslSecurityException(alerts, value1, value2, value3, value4, value5, value6, value7, accepted, remember);
  });
}

DWORD AppNotifications::OnShowFixedMessage() {
  return Alert("IZemroNotification::OnShowFixedMessage", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowFixedMessage(alerts); });
}

DWORD AppNotifications::OnMailSignatureToaster(int32_t* shown) {
  return Alert("IZemroNotification::OnMailSignatureToaster", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnMailSignatureToaster(alerts, shown); });
}

DWORD AppNotifications::OnShowMailSslSettings() {
  return Alert("IZemroNotification::OnShowMailSslSettings", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowMailSslSettings(alerts); });
}

DWORD AppNotifications::OnTasksChanged() {
  return Alert("IZemroNotification::OnTasksChanged", Gate::kHtml,
               [&](AlertHost& alerts) { return ::OnTasksChanged(alerts); });
}

DWORD AppNotifications::OnComponentsChanged() {
  return Alert("IZemroNotification::OnComponentsChanged", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnComponentsChanged(alerts); });
}

DWORD AppNotifications::OnShowHomePage(DWORD /*ignored*/) {
  return Alert("IZemroNotification::OnShowHomePage", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnShowHomePage(alerts); });
}

DWORD AppNotifications::OnShowScanPage() {
  return Alert("IZemroNotification::OnShowScanPage", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnShowScanPage(alerts); });
}

DWORD AppNotifications::OnUpdateDefinitionsRequest() {
  return Alert("IZemroNotification::OnUpdateDefinitionsRequest", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnUpdateDefinitionsRequest(alerts); });
}

DWORD AppNotifications::OnExplorerScanRequest(LPCWSTR pathList) {
  return Alert("IZemroNotification::OnExplorerScanRequest", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnExplorerScanRequest(alerts, pathList); });
}

DWORD AppNotifications::OnFixUnprotectedRequest() {
  return Alert("IZemroNotification::OnFixUnprotectedRequest", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnFixUnprotectedRequest(alerts); });
}

DWORD AppNotifications::GetStatusSummary(int32_t* isProtected, LPWSTR text, LPWSTR stateText, int32_t* state,
                                         int32_t* flag, LPWSTR text6, LPWSTR text7, LPWSTR text8) {
  return Alert("IZemroNotification::GetStatusSummary", Gate::kNone, [&](AlertHost& alerts) {
    return ::GetStatusSummary(alerts, isProtected, text, stateText, state, flag, text6, text7, text8);
  });
}

DWORD AppNotifications::IsRefreshNeeded(int32_t* needed) {
  return Alert("IZemroNotification::IsRefreshNeeded", Gate::kNone, [&](AlertHost& alerts) {
    crt::MutexLock guard(refreshQueryLock_);
    return ::IsRefreshNeeded(alerts, previousRefreshQuery_, needed);
  });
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
  return Vpn("IZemroNotification::OnTunnelixStateChanged",
             [](TunnelixNotificationHost& vpn, AlertHost&) { return ::OnTunnelixStateChanged(vpn); });
}

DWORD AppNotifications::OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) {
  return Vpn("IZemroNotification::OnTunnelixServerChanged",
             [&](TunnelixNotificationHost& vpn, AlertHost&) { return ::OnTunnelixServerChanged(vpn, server); });
}

DWORD AppNotifications::OnTunnelixEvent(int32_t state) {
  return Vpn("IZemroNotification::OnTunnelixEvent",
             [&](TunnelixNotificationHost& vpn, AlertHost&) { return ::OnTunnelixEvent(vpn, state); });
}

DWORD AppNotifications::OnTunnelixStatusChanged(const engine::_vpnStatus* status) {
  return Vpn("IZemroNotification::OnTunnelixStatusChanged",
             [&](TunnelixNotificationHost& vpn, AlertHost&) { return ::OnTunnelixStatusChanged(vpn, status); });
}

DWORD AppNotifications::Reserved61(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnTunnelixAccountChanged(ZmTunnelixAccountRecord* /*account*/) {
  return Vpn("IZemroNotification::OnTunnelixAccountChanged",
             [](TunnelixNotificationHost& vpn, AlertHost&) { return ::OnTunnelixAccountChanged(vpn); });
}

DWORD AppNotifications::OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) {
  return Vpn("IZemroNotification::OnTunnelixAutoConnectEvent", [&](TunnelixNotificationHost& vpn, AlertHost& alerts) {
    return ::OnTunnelixAutoConnectEvent(vpn, alerts, type, networkName);
  });
}

DWORD AppNotifications::OnTunnelixError(int32_t noToaster, int32_t errorCode) {
  return Vpn("IZemroNotification::OnTunnelixError", [&](TunnelixNotificationHost& vpn, AlertHost& alerts) {
    return ::OnTunnelixError(vpn, alerts, noToaster, errorCode);
  });
}

DWORD AppNotifications::OnPostCommand(LPCWSTR command) {
  return Desk("IZemroNotification::OnPostCommand", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnPostCommand(command); });
}

DWORD AppNotifications::OnSkipfastResult(int32_t resultKind, int32_t errorCode) {
  return Alert("IZemroNotification::OnSkipfastResult", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnSkipfastResult(alerts, resultKind, errorCode); });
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
  return Alert("IZemroNotification::GetRemoteContentUrl", Gate::kNone,
               [&](AlertHost& alerts) { return ::GetRemoteContentUrl(alerts, address, elementId); });
}

DWORD AppNotifications::OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) {
  return Alert("IZfwNotification::OnFirewallQuestion", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnFirewallQuestion(alerts, question, application); });
}

DWORD AppNotifications::OnFirewallSettingsChanged(DWORD /*ignored*/) {
  return Alert("IZfwNotification::OnFirewallSettingsChanged", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnFirewallSettingsChanged(alerts); });
}

DWORD AppNotifications::OnNetworkDetected(ZfwNetworkProfile* profile, int32_t* remember) {
  return Alert("IZfwNotification::OnNetworkDetected", Gate::kTray,
               [&](AlertHost& alerts) { return ::OnNetworkDetected(alerts, profile, remember); });
}

DWORD AppNotifications::OnFirewallProfileChanged(ZfwNetworkProfile* profile) {
  return Alert("IZfwNotification::OnFirewallProfileChanged", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnFirewallProfileChanged(alerts, profile); });
}

DWORD AppNotifications::IsUiReady(DWORD /*ignored*/) { return UiReady() ? 0 : kFirewallUiNotReady; }

DWORD AppNotifications::OnFirewallStateChanged() {
  return Alert("IZfwNotification::OnFirewallStateChanged", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnFirewallStateChanged(alerts); });
}

DWORD AppNotifications::OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) {
  return Alert("IZfwNotification::OnFirewallRuleApplied", Gate::kHtmlAndTray,
               [&](AlertHost& alerts) { return ::OnFirewallRuleApplied(alerts, guid1, guid2, guid3, guid4, kind); });
}
