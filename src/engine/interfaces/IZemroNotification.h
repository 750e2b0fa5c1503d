#pragma once

// The engine core's callback sink, implemented by the application and registered once at start-up with
// IZemroCore::RegisterNotification. The engine calls it on its own threads, from registration until the
// process ends, so every operation copes with a user interface that is not up yet. The operations keep the
// engine's slot order; the Reserved ones take their arguments and do nothing. Results are status codes (0
// success) unless said otherwise.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/NotificationRecords.h"
#include "engine/interfaces/TunnelixRecords.h"

class IZemroNotification {
 public:
  // Threats. 160 when the event has no item.
  virtual DWORD OnVirusBlocked(DWORD ignored1, ZmDetectionEvent* event, int32_t toasterFlag, LPCWSTR callerText,
                               DWORD ignored2) = 0;
  virtual DWORD OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) = 0;
  virtual DWORD OnThreatDetected(ZmThreatDetectedRequest* request) = 0;
  virtual DWORD OnBehaviorShieldAlert(int32_t toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, DWORD ignored,
                                      int32_t value6, int32_t value7, int32_t* answer) = 0;
  // 1 allowed, 0 refused.
  virtual DWORD OnAuthorizationRequest(ZmAuthorizationRequest* request) = 0;
  virtual DWORD OnAutoSandboxQuestion(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value, int32_t* answer,
                                      int32_t toasterFlag) = 0;
  virtual DWORD OnFileReputationOnDownload(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                           int32_t* answer) = 0;
  virtual DWORD OnHardenedModeAlert(LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind) = 0;
  virtual DWORD OnRebootRequest(int32_t flag) = 0;
  virtual DWORD OnAutoSandboxScanStarted(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                         int32_t ownerId, int32_t value6, int32_t value7, LPCWSTR fileName,
                                         int32_t value9) = 0;
  virtual DWORD OnAutoSandboxScanProgress(int32_t ownerId, int32_t progress1, int32_t progress2) = 0;
  virtual DWORD OnSandboxInfo(int32_t count) = 0;
  // 1 or 0.
  virtual DWORD OnUpdateResult(int32_t resultKind) = 0;
  virtual DWORD OnUnsecuredWifi(LPCWSTR networkName) = 0;
  virtual DWORD Reserved14(DWORD value1, DWORD value2, DWORD value3, DWORD value4) = 0;
  virtual DWORD Reserved15(DWORD value1, DWORD value2, DWORD value3, DWORD value4) = 0;
  virtual DWORD Reserved16(DWORD value1, DWORD value2) = 0;
  // 1 when the shown content did not load.
  virtual DWORD OnShowPageRequest(LPCWSTR dialogResource, int32_t flag, int32_t elementId, LPCWSTR urlSuffix) = 0;
  virtual DWORD Reserved18(DWORD value1, DWORD value2) = 0;
  virtual DWORD OnShowTaskbarPopup(int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) = 0;
  virtual DWORD OnShowSandmoorBrowserPage(LPCWSTR address) = 0;
  virtual DWORD GetAppVisibility(int32_t* state) = 0;
  virtual DWORD OnShowThreatToast(LPCWSTR shieldName) = 0;
  virtual DWORD OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) = 0;
  virtual DWORD OnLanguageChanged(int32_t languageId) = 0;
  // The message box's answer.
  virtual DWORD OnShowStringMessage(UINT boxType, DWORD ignored, UINT stringId, DWORD argument) = 0;
  virtual DWORD Reserved26(DWORD value) = 0;
  virtual DWORD Reserved27(DWORD value) = 0;
  virtual DWORD OnShowRemoteContent(int32_t elementId) = 0;
  virtual DWORD Reserved29(DWORD value) = 0;
  virtual DWORD Reserved30(DWORD value) = 0;
  virtual DWORD Reserved31(DWORD value) = 0;
  virtual DWORD OnRefreshUi(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5) = 0;
  // `answerSize` in and out, in characters.
  virtual DWORD OnShowDialogRequest(int32_t dialogId, LPCWSTR html, LPWSTR answer, DWORD* answerSize, UINT flags,
                                    int32_t countDownButton, int32_t countDownSeconds, int32_t elementId,
                                    LPCWSTR urlSuffix) = 0;
  virtual DWORD OnSslProtocolWarning(DWORD ignored1, DWORD ignored2, DWORD ignored3, DWORD ignored4, LPCWSTR text,
                                     DWORD ignored5, int32_t kind) = 0;
  virtual DWORD OnShowStringMessages(DWORD value1, DWORD value2, DWORD value3, DWORD value4) = 0;
  virtual DWORD Reserved36(DWORD value1, DWORD value2, DWORD value3) = 0;
  virtual DWORD Reserved37(DWORD value1, DWORD value2) = 0;
  virtual void Reserved38(DWORD value1, DWORD value2, DWORD value3) = 0;
  virtual void Reserved39(DWORD value1, DWORD value2) = 0;
  virtual DWORD OnSslSecurityException(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5,
                                       DWORD value6, DWORD value7, int32_t* accepted, int32_t* remember) = 0;
  virtual DWORD OnShowFixedMessage() = 0;
  virtual DWORD OnMailSignatureToaster(int32_t* shown) = 0;
  virtual DWORD OnShowMailSslSettings() = 0;
  virtual DWORD OnTasksChanged() = 0;
  virtual DWORD OnComponentsChanged() = 0;
  virtual DWORD OnShowHomePage(DWORD ignored) = 0;
  virtual DWORD OnShowScanPage() = 0;
  virtual DWORD OnUpdateDefinitionsRequest() = 0;
  // The tray window's answer.
  virtual DWORD OnExplorerScanRequest(LPCWSTR pathList) = 0;
  virtual DWORD OnFixUnprotectedRequest() = 0;
  // Each text out holds at least 100 characters and its terminator.
  virtual DWORD GetStatusSummary(int32_t* isProtected, LPWSTR text, LPWSTR stateText, int32_t* state, int32_t* flag,
                                 LPWSTR text6, LPWSTR text7, LPWSTR text8) = 0;
  virtual DWORD IsRefreshNeeded(int32_t* needed) = 0;
  virtual DWORD OnShowSandmoorGadgetPage() = 0;
  virtual DWORD OnRemoteAssistanceEvent(int32_t flag, int32_t value) = 0;
  virtual DWORD OnRemoteAssistanceEnded() = 0;
  virtual DWORD OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) = 0;
  // VPN.
  virtual DWORD OnTunnelixStateChanged() = 0;
  // The records are the engine's, valid during the call.
  virtual DWORD OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) = 0;
  // `state` is the connection state.
  virtual DWORD OnTunnelixEvent(int32_t state) = 0;
  virtual DWORD OnTunnelixStatusChanged(const engine::_vpnStatus* status) = 0;
  virtual DWORD Reserved61(DWORD value) = 0;
  virtual DWORD OnTunnelixAccountChanged(ZmTunnelixAccountRecord* account) = 0;
  virtual DWORD OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) = 0;
  virtual DWORD OnTunnelixError(int32_t noToaster, int32_t errorCode) = 0;
  virtual DWORD OnPostCommand(LPCWSTR command) = 0;
  virtual DWORD OnSkipfastResult(int32_t resultKind, int32_t errorCode) = 0;
  // The library's result; 50 without it.
  virtual DWORD GetRecycleBinInfo(DWORD value1, DWORD value2) = 0;
  virtual DWORD EmptyRecycleBin(DWORD value1, DWORD value2) = 0;
  virtual void Reserved69() = 0;
  virtual void Reserved70(DWORD value) = 0;
  virtual void Reserved71(DWORD value) = 0;
  // `address` holds at least 2048 characters and its terminator.
  virtual DWORD GetRemoteContentUrl(LPWSTR address, int32_t elementId) = 0;

 protected:
  virtual ~IZemroNotification() = default;
};

// Answers of the sinks.
inline constexpr DWORD kNotificationNotReady = 21;
inline constexpr DWORD kNotificationMissingArgument = 160;
