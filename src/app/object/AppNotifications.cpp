#include "app/object/AppNotifications.h"

#include <memory>
#include <string>

#include "app/object/NotificationHost.h"
#include "app/object/PendingSteps.h"
#include "notify/alerts/AlertHost.h"
#include "notify/alerts/SandboxAlertHandlers.h"
#include "notify/alerts/ThreatAlertHandlers.h"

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
DWORD AppNotifications::Alert(std::string_view slot, Gate gate, Handler handler) {
  const std::unique_ptr<AlertHost> alerts = Passes(gate) ? host_.MakeAlertHost() : nullptr;
  if (alerts == nullptr) {
    return StandIn(slot, gate, 0);
  }
  return static_cast<DWORD>(handler(*alerts));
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

DWORD AppNotifications::OnAuthorizationRequest(ZmAuthorizationRequest* /*request*/) {
  return StandIn("IZemroNotification::OnAuthorizationRequest", Gate::kNone, 0);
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

DWORD AppNotifications::OnRebootRequest(int32_t /*flag*/) {
  return StandIn("IZemroNotification::OnRebootRequest", Gate::kNone, 0);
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

DWORD AppNotifications::OnUpdateResult(int32_t /*resultKind*/) {
  return StandIn("IZemroNotification::OnUpdateResult", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnUnsecuredWifi(LPCWSTR /*networkName*/) {
  return StandIn("IZemroNotification::OnUnsecuredWifi", Gate::kNone, 0);
}

DWORD AppNotifications::Reserved14(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved15(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved16(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowPageRequest(LPCWSTR /*dialogResource*/, int32_t /*flag*/, int32_t /*elementId*/,
                                          LPCWSTR /*urlSuffix*/) {
  return StandIn("IZemroNotification::OnShowPageRequest", Gate::kTray, 0);
}

DWORD AppNotifications::Reserved18(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowTaskbarPopup(int32_t /*messageType*/, int32_t /*buttonFlags*/, LPCWSTR /*title*/,
                                           LPCWSTR /*body*/) {
  return StandIn("IZemroNotification::OnShowTaskbarPopup", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnShowSandmoorBrowserPage(LPCWSTR /*address*/) {
  return StandIn("IZemroNotification::OnShowSandmoorBrowserPage", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::GetAppVisibility(int32_t* /*state*/) {
  return StandIn("IZemroNotification::GetAppVisibility", Gate::kNone, 0);
}

DWORD AppNotifications::OnShowThreatToast(LPCWSTR shieldName) {
  return Alert("IZemroNotification::OnShowThreatToast", Gate::kNone,
               [&](AlertHost& alerts) { return ::OnShowThreatToast(alerts, shieldName); });
}

DWORD AppNotifications::OnShredderProgress(int32_t /*kind*/, int32_t /*value*/, LPCWSTR /*path*/) {
  return StandIn("IZemroNotification::OnShredderProgress", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnLanguageChanged(int32_t /*languageId*/) {
  return StandIn("IZemroNotification::OnLanguageChanged", Gate::kTray, 0);
}

DWORD AppNotifications::OnShowStringMessage(UINT /*boxType*/, DWORD /*ignored*/, UINT /*stringId*/,
                                            DWORD /*argument*/) {
  return StandIn("IZemroNotification::OnShowStringMessage", Gate::kNone, 0);
}

DWORD AppNotifications::Reserved26(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved27(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnShowRemoteContent(int32_t /*elementId*/) {
  return StandIn("IZemroNotification::OnShowRemoteContent", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::Reserved29(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved30(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved31(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnRefreshUi(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/,
                                    DWORD /*value5*/) {
  return StandIn("IZemroNotification::OnRefreshUi", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnShowDialogRequest(int32_t /*dialogId*/, LPCWSTR /*html*/, LPWSTR /*answer*/,
                                            DWORD* /*answerSize*/, UINT /*flags*/, int32_t /*countDownButton*/,
                                            int32_t /*countDownSeconds*/, int32_t /*elementId*/,
                                            LPCWSTR /*urlSuffix*/) {
  return StandIn("IZemroNotification::OnShowDialogRequest", Gate::kNone, 0);
}

DWORD AppNotifications::OnSslProtocolWarning(DWORD /*ignored1*/, DWORD /*ignored2*/, DWORD /*ignored3*/,
                                             DWORD /*ignored4*/, LPCWSTR /*text*/, DWORD /*ignored5*/,
                                             int32_t /*kind*/) {
  return StandIn("IZemroNotification::OnSslProtocolWarning", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnShowStringMessages(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) {
  return StandIn("IZemroNotification::OnShowStringMessages", Gate::kNone, 0);
}

DWORD AppNotifications::Reserved36(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) { return 0; }

DWORD AppNotifications::Reserved37(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

void AppNotifications::Reserved38(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) {}

void AppNotifications::Reserved39(DWORD /*value1*/, DWORD /*value2*/) {}

DWORD AppNotifications::OnSslSecurityException(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/,
                                               DWORD /*value5*/, DWORD /*value6*/, DWORD /*value7*/,
                                               int32_t* /*accepted*/, int32_t* /*remember*/) {
  return StandIn("IZemroNotification::OnSslSecurityException", Gate::kNone, 0);
}

DWORD AppNotifications::OnShowFixedMessage() {
  return StandIn("IZemroNotification::OnShowFixedMessage", Gate::kNone, 0);
}

DWORD AppNotifications::OnMailSignatureToaster(int32_t* /*shown*/) {
  return StandIn("IZemroNotification::OnMailSignatureToaster", Gate::kTray, 0);
}

DWORD AppNotifications::OnShowMailSslSettings() {
  return StandIn("IZemroNotification::OnShowMailSslSettings", Gate::kNone, 0);
}

DWORD AppNotifications::OnTasksChanged() { return StandIn("IZemroNotification::OnTasksChanged", Gate::kHtml, 0); }

DWORD AppNotifications::OnComponentsChanged() {
  return StandIn("IZemroNotification::OnComponentsChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnShowHomePage(DWORD /*ignored*/) {
  return StandIn("IZemroNotification::OnShowHomePage", Gate::kTray, 0);
}

DWORD AppNotifications::OnShowScanPage() { return StandIn("IZemroNotification::OnShowScanPage", Gate::kTray, 0); }

DWORD AppNotifications::OnUpdateDefinitionsRequest() {
  return StandIn("IZemroNotification::OnUpdateDefinitionsRequest", Gate::kTray, 0);
}

DWORD AppNotifications::OnExplorerScanRequest(LPCWSTR /*pathList*/) {
  return StandIn("IZemroNotification::OnExplorerScanRequest", Gate::kTray, 0);
}

DWORD AppNotifications::OnFixUnprotectedRequest() {
  return StandIn("IZemroNotification::OnFixUnprotectedRequest", Gate::kTray, 0);
}

DWORD AppNotifications::GetStatusSummary(int32_t* /*isProtected*/, LPWSTR /*text*/, LPWSTR /*stateText*/,
                                         int32_t* /*state*/, int32_t* /*flag*/, LPWSTR /*text6*/, LPWSTR /*text7*/,
                                         LPWSTR /*text8*/) {
  return StandIn("IZemroNotification::GetStatusSummary", Gate::kNone, 0);
}

DWORD AppNotifications::IsRefreshNeeded(int32_t* /*needed*/) {
  return StandIn("IZemroNotification::IsRefreshNeeded", Gate::kNone, 0);
}

DWORD AppNotifications::OnShowSandmoorGadgetPage() {
  return StandIn("IZemroNotification::OnShowSandmoorGadgetPage", Gate::kNone, 0);
}

DWORD AppNotifications::OnRemoteAssistanceEvent(int32_t /*flag*/, int32_t /*value*/) {
  return StandIn("IZemroNotification::OnRemoteAssistanceEvent", Gate::kNone, 0);
}

DWORD AppNotifications::OnRemoteAssistanceEnded() {
  return StandIn("IZemroNotification::OnRemoteAssistanceEnded", Gate::kNone, 0);
}

DWORD AppNotifications::OnRemoteAssistanceRequest(int32_t /*value1*/, int32_t /*value2*/, int32_t* /*answer*/) {
  return StandIn("IZemroNotification::OnRemoteAssistanceRequest", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixStateChanged(int32_t /*state*/) {
  return StandIn("IZemroNotification::OnTunnelixStateChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixServerChanged(LPCWSTR /*server*/) {
  return StandIn("IZemroNotification::OnTunnelixServerChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixEvent(int32_t /*event*/, int32_t /*value*/) {
  return StandIn("IZemroNotification::OnTunnelixEvent", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixStatusChanged(int32_t /*status*/) {
  return StandIn("IZemroNotification::OnTunnelixStatusChanged", Gate::kNone, 0);
}

DWORD AppNotifications::Reserved61(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnTunnelixAccountChanged(ZmTunnelixAccountRecord* /*account*/) {
  return StandIn("IZemroNotification::OnTunnelixAccountChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixAutoConnectEvent(int32_t /*event*/) {
  return StandIn("IZemroNotification::OnTunnelixAutoConnectEvent", Gate::kNone, 0);
}

DWORD AppNotifications::OnTunnelixError(int32_t /*noToaster*/, int32_t /*errorCode*/) {
  return StandIn("IZemroNotification::OnTunnelixError", Gate::kNone, 0);
}

DWORD AppNotifications::OnPostCommand(LPCWSTR /*command*/) {
  return StandIn("IZemroNotification::OnPostCommand", Gate::kNone, 0);
}

DWORD AppNotifications::OnSkipfastResult(int32_t /*resultKind*/, int32_t /*errorCode*/) {
  return StandIn("IZemroNotification::OnSkipfastResult", Gate::kTray, 0);
}

DWORD AppNotifications::GetRecycleBinInfo(DWORD /*value1*/, DWORD /*value2*/) {
  return StandIn("IZemroNotification::GetRecycleBinInfo", Gate::kNone, kNoRecycleBinLibrary);
}

DWORD AppNotifications::EmptyRecycleBin(DWORD /*value1*/, DWORD /*value2*/) {
  return StandIn("IZemroNotification::EmptyRecycleBin", Gate::kNone, kNoRecycleBinLibrary);
}

void AppNotifications::Reserved69() {}

void AppNotifications::Reserved70(DWORD /*value*/) {}

void AppNotifications::Reserved71(DWORD /*value*/) {}

DWORD AppNotifications::GetRemoteContentUrl(LPWSTR /*address*/, int32_t /*elementId*/) {
  return StandIn("IZemroNotification::GetRemoteContentUrl", Gate::kNone, 0);
}

DWORD AppNotifications::OnFirewallQuestion(ZfwQuestionRecord* /*question*/, int32_t /*value*/) {
  return StandIn("IZfwNotification::OnFirewallQuestion", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::OnFirewallSettingsChanged(DWORD /*ignored*/) {
  return StandIn("IZfwNotification::OnFirewallSettingsChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnNetworkDetected(ZfwProfileRecord* /*profile*/, int32_t /*value*/) {
  return StandIn("IZfwNotification::OnNetworkDetected", Gate::kTray, 0);
}

DWORD AppNotifications::OnFirewallProfileChanged(ZfwProfileRecord* /*profile*/) {
  return StandIn("IZfwNotification::OnFirewallProfileChanged", Gate::kHtmlAndTray, 0);
}

DWORD AppNotifications::IsUiReady(DWORD /*ignored*/) { return UiReady() ? 0 : kFirewallUiNotReady; }

DWORD AppNotifications::OnFirewallStateChanged() {
  return StandIn("IZfwNotification::OnFirewallStateChanged", Gate::kNone, 0);
}

DWORD AppNotifications::OnFirewallRuleApplied(DWORD /*guid1*/, DWORD /*guid2*/, DWORD /*guid3*/, DWORD /*guid4*/,
                                              int32_t /*kind*/) {
  return StandIn("IZfwNotification::OnFirewallRuleApplied", Gate::kHtmlAndTray, 0);
}
