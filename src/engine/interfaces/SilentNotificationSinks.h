#pragma once

// Sinks that take every call and answer 0, for the engine's tests and tools that must register a sink but
// watch none of its calls.

#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/IZfwNotification.h"

class ZmSilentNotificationSink : public IZemroNotification {
 public:
  DWORD OnVirusBlocked(DWORD /*ignored1*/, ZmDetectionEvent* /*event*/, int32_t /*toasterFlag*/, LPCWSTR /*callerText*/,
                       DWORD /*ignored2*/) override {
    return 0;
  }
  DWORD OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* /*found*/) override { return 0; }
  DWORD OnThreatDetected(ZmThreatDetectedRequest* /*request*/) override { return 0; }
  DWORD OnBehaviorShieldAlert(int32_t /*toasterFlag*/, LPCWSTR /*text1*/, LPCWSTR /*text2*/, LPCWSTR /*text3*/,
                              DWORD /*ignored*/, int32_t /*value6*/, int32_t /*value7*/, int32_t* /*answer*/) override {
    return 0;
  }
  DWORD OnAuthorizationRequest(ZmAuthorizationRequest* /*request*/) override { return 0; }
  DWORD OnAutoSandboxQuestion(LPCWSTR /*text1*/, LPCWSTR /*text2*/, LPCWSTR /*text3*/, int32_t /*value*/,
                              int32_t* /*answer*/, int32_t /*toasterFlag*/) override {
    return 0;
  }
  DWORD OnFileReputationOnDownload(int32_t /*value1*/, int32_t /*value2*/, int32_t /*value3*/, int32_t /*value4*/,
                                   int32_t* /*answer*/) override {
    return 0;
  }
  DWORD OnHardenedModeAlert(LPCWSTR /*file*/, int32_t* /*answer*/, LPCWSTR /*source*/, int32_t /*kind*/) override {
    return 0;
  }
  DWORD OnRebootRequest(int32_t /*flag*/) override { return 0; }
  DWORD OnAutoSandboxScanStarted(int32_t /*value1*/, int32_t /*value2*/, int32_t /*value3*/, int32_t /*value4*/,
                                 int32_t /*ownerId*/, int32_t /*value6*/, int32_t /*value7*/, LPCWSTR /*fileName*/,
                                 int32_t /*value9*/) override {
    return 0;
  }
  DWORD OnAutoSandboxScanProgress(int32_t /*ownerId*/, int32_t /*progress1*/, int32_t /*progress2*/) override {
    return 0;
  }
  DWORD OnSandboxInfo(int32_t /*count*/) override { return 0; }
  DWORD OnUpdateResult(int32_t /*resultKind*/) override { return 0; }
  DWORD OnUnsecuredWifi(LPCWSTR /*networkName*/) override { return 0; }
  DWORD Reserved14(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) override { return 0; }
  DWORD Reserved15(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) override { return 0; }
  DWORD Reserved16(DWORD /*value1*/, DWORD /*value2*/) override { return 0; }
  DWORD OnShowPageRequest(LPCWSTR /*dialogResource*/, int32_t /*flag*/, int32_t /*elementId*/,
                          LPCWSTR /*urlSuffix*/) override {
    return 0;
  }
  DWORD Reserved18(DWORD /*value1*/, DWORD /*value2*/) override { return 0; }
  DWORD OnShowTaskbarPopup(int32_t /*messageType*/, int32_t /*buttonFlags*/, LPCWSTR /*title*/,
                           LPCWSTR /*body*/) override {
    return 0;
  }
  DWORD OnShowSandmoorBrowserPage(LPCWSTR /*address*/) override { return 0; }
  DWORD GetAppVisibility(int32_t* /*state*/) override { return 0; }
  DWORD OnShowThreatToast(LPCWSTR /*shieldName*/) override { return 0; }
  DWORD OnShredderProgress(int32_t /*kind*/, int32_t /*value*/, LPCWSTR /*path*/) override { return 0; }
  DWORD OnLanguageChanged(int32_t /*languageId*/) override { return 0; }
  DWORD OnShowStringMessage(UINT /*boxType*/, DWORD /*ignored*/, UINT /*stringId*/, DWORD /*argument*/) override {
    return 0;
  }
  DWORD Reserved26(DWORD /*value*/) override { return 0; }
  DWORD Reserved27(DWORD /*value*/) override { return 0; }
  DWORD OnShowRemoteContent(int32_t /*elementId*/) override { return 0; }
  DWORD Reserved29(DWORD /*value*/) override { return 0; }
  DWORD Reserved30(DWORD /*value*/) override { return 0; }
  DWORD Reserved31(DWORD /*value*/) override { return 0; }
  DWORD OnRefreshUi(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/, DWORD /*value5*/) override {
    return 0;
  }
  DWORD OnShowDialogRequest(int32_t /*dialogId*/, LPCWSTR /*html*/, LPWSTR /*answer*/, DWORD* /*answerSize*/,
                            UINT /*flags*/, int32_t /*countDownButton*/, int32_t /*countDownSeconds*/,
                            int32_t /*elementId*/, LPCWSTR /*urlSuffix*/) override {
    return 0;
  }
  DWORD OnSslProtocolWarning(DWORD /*ignored1*/, DWORD /*ignored2*/, DWORD /*ignored3*/, DWORD /*ignored4*/,
                             LPCWSTR /*text*/, DWORD /*ignored5*/, int32_t /*kind*/) override {
    return 0;
  }
  DWORD OnShowStringMessages(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) override {
    return 0;
  }
  DWORD Reserved36(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) override { return 0; }
  DWORD Reserved37(DWORD /*value1*/, DWORD /*value2*/) override { return 0; }
  void Reserved38(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) override {}
  void Reserved39(DWORD /*value1*/, DWORD /*value2*/) override {}
  DWORD OnSslSecurityException(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/, DWORD /*value5*/,
                               DWORD /*value6*/, DWORD /*value7*/, int32_t* /*accepted*/,
                               int32_t* /*remember*/) override {
    return 0;
  }
  DWORD OnShowFixedMessage() override { return 0; }
  DWORD OnMailSignatureToaster(int32_t* /*shown*/) override { return 0; }
  DWORD OnShowMailSslSettings() override { return 0; }
  DWORD OnTasksChanged() override { return 0; }
  DWORD OnComponentsChanged() override { return 0; }
  DWORD OnShowHomePage(DWORD /*ignored*/) override { return 0; }
  DWORD OnShowScanPage() override { return 0; }
  DWORD OnUpdateDefinitionsRequest() override { return 0; }
  DWORD OnExplorerScanRequest(LPCWSTR /*pathList*/) override { return 0; }
  DWORD OnFixUnprotectedRequest() override { return 0; }
  DWORD GetStatusSummary(int32_t* /*isProtected*/, LPWSTR /*text*/, LPWSTR /*stateText*/, int32_t* /*state*/,
                         int32_t* /*flag*/, LPWSTR /*text6*/, LPWSTR /*text7*/, LPWSTR /*text8*/) override {
    return 0;
  }
  DWORD IsRefreshNeeded(int32_t* /*needed*/) override { return 0; }
  DWORD OnShowSandmoorGadgetPage() override { return 0; }
  DWORD OnRemoteAssistanceEvent(int32_t /*flag*/, int32_t /*value*/) override { return 0; }
  DWORD OnRemoteAssistanceEnded() override { return 0; }
  DWORD OnRemoteAssistanceRequest(int32_t /*value1*/, int32_t /*value2*/, int32_t* /*answer*/) override { return 0; }
  DWORD OnTunnelixStateChanged() override { return 0; }
  DWORD OnTunnelixServerChanged(const engine::_vpnTunnelixServer* /*server*/) override { return 0; }
  DWORD OnTunnelixEvent(int32_t /*state*/) override { return 0; }
  DWORD OnTunnelixStatusChanged(const engine::_vpnStatus* /*status*/) override { return 0; }
  DWORD Reserved61(DWORD /*value*/) override { return 0; }
  DWORD OnTunnelixAccountChanged(ZmTunnelixAccountRecord* /*account*/) override { return 0; }
  DWORD OnTunnelixAutoConnectEvent(int32_t /*type*/, LPCWSTR /*networkName*/) override { return 0; }
  DWORD OnTunnelixError(int32_t /*noToaster*/, int32_t /*errorCode*/) override { return 0; }
  DWORD OnPostCommand(LPCWSTR /*command*/) override { return 0; }
  DWORD OnSkipfastResult(int32_t /*resultKind*/, int32_t /*errorCode*/) override { return 0; }
  DWORD GetRecycleBinInfo(DWORD /*value1*/, DWORD /*value2*/) override { return 0; }
  DWORD EmptyRecycleBin(DWORD /*value1*/, DWORD /*value2*/) override { return 0; }
  void Reserved69() override {}
  void Reserved70(DWORD /*value*/) override {}
  void Reserved71(DWORD /*value*/) override {}
  DWORD GetRemoteContentUrl(LPWSTR /*address*/, int32_t /*elementId*/) override { return 0; }
};

class ZfwSilentNotificationSink : public IZfwNotification {
 public:
  DWORD OnFirewallQuestion(ZfwQuestion* /*question*/, const ZfwAppInfo* /*application*/) override { return 0; }
  DWORD OnFirewallSettingsChanged(DWORD /*ignored*/) override { return 0; }
  DWORD OnNetworkDetected(ZfwNetworkProfile* /*profile*/, int32_t* /*remember*/) override { return 0; }
  DWORD OnFirewallProfileChanged(ZfwNetworkProfile* /*profile*/) override { return 0; }
  DWORD IsUiReady(DWORD /*ignored*/) override { return 0; }
  DWORD OnFirewallStateChanged() override { return 0; }
  DWORD OnFirewallRuleApplied(DWORD /*guid1*/, DWORD /*guid2*/, DWORD /*guid3*/, DWORD /*guid4*/,
                              int32_t /*kind*/) override {
    return 0;
  }
};
