#pragma once

// The application's two engine notification sinks, registered with the engine at start-up. The engine calls
// them on its own threads from then on, so every slot first applies its readiness gate: a slot that shows
// something answers at once, showing nothing, while the HTML engine has no page pool or the tray window does
// not exist yet. Slots whose handlers are not here yet record their name behind their gate and answer their
// ordinary result. Both readiness flags only ever turn from false to true.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroNotification.h"
#include "engine/interfaces/IZfwNotification.h"

class NotificationHost;

// What the recycle-bin slots answer without the library that serves them.
inline constexpr DWORD kNoRecycleBinLibrary = 50;

class AppNotifications final : public IZemroNotification, public IZfwNotification {
 public:
  explicit AppNotifications(NotificationHost& host) : host_(host) {}
  ~AppNotifications() override = default;
  AppNotifications(const AppNotifications&) = delete;
  AppNotifications& operator=(const AppNotifications&) = delete;

  // Set by the start right after the tray window was made.
  void SetTrayReady() { trayReady_ = true; }
  bool TrayReady() const { return trayReady_; }
  // Both the page pool and the tray window are there.
  bool UiReady() const;

  // IZemroNotification, in slot order.
  DWORD OnVirusBlocked(DWORD ignored1, ZmDetectionEvent* event, int32_t toasterFlag, LPCWSTR callerText,
                       DWORD ignored2) override;
  DWORD OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) override;
  DWORD OnThreatDetected(ZmThreatDetectedRequest* request) override;
  DWORD OnBehaviorShieldAlert(int32_t toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, DWORD ignored,
                              int32_t value6, int32_t value7, int32_t* answer) override;
  DWORD OnAuthorizationRequest(ZmAuthorizationRequest* request) override;
  DWORD OnAutoSandboxQuestion(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value, int32_t* answer,
                              int32_t toasterFlag) override;
  DWORD OnFileReputationOnDownload(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                   int32_t* answer) override;
  DWORD OnHardenedModeAlert(LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind) override;
  DWORD OnRebootRequest(int32_t flag) override;
  DWORD OnAutoSandboxScanStarted(int32_t value1, int32_t value2, int32_t value3, int32_t value4, int32_t ownerId,
                                 int32_t value6, int32_t value7, LPCWSTR fileName, int32_t value9) override;
  DWORD OnAutoSandboxScanProgress(int32_t ownerId, int32_t progress1, int32_t progress2) override;
  DWORD OnSandboxInfo(int32_t count) override;
  DWORD OnUpdateResult(int32_t resultKind) override;
  DWORD OnUnsecuredWifi(LPCWSTR networkName) override;
  DWORD Reserved14(DWORD value1, DWORD value2, DWORD value3, DWORD value4) override;
  DWORD Reserved15(DWORD value1, DWORD value2, DWORD value3, DWORD value4) override;
  DWORD Reserved16(DWORD value1, DWORD value2) override;
  DWORD OnShowPageRequest(LPCWSTR dialogResource, int32_t flag, int32_t elementId, LPCWSTR urlSuffix) override;
  DWORD Reserved18(DWORD value1, DWORD value2) override;
  DWORD OnShowTaskbarPopup(int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) override;
  DWORD OnShowSandmoorBrowserPage(LPCWSTR address) override;
  DWORD GetAppVisibility(int32_t* state) override;
  DWORD OnShowThreatToast(LPCWSTR shieldName) override;
  DWORD OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) override;
  DWORD OnLanguageChanged(int32_t languageId) override;
  DWORD OnShowStringMessage(UINT boxType, DWORD ignored, UINT stringId, DWORD argument) override;
  DWORD Reserved26(DWORD value) override;
  DWORD Reserved27(DWORD value) override;
  DWORD OnShowRemoteContent(int32_t elementId) override;
  DWORD Reserved29(DWORD value) override;
  DWORD Reserved30(DWORD value) override;
  DWORD Reserved31(DWORD value) override;
  DWORD OnRefreshUi(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5) override;
  DWORD OnShowDialogRequest(int32_t dialogId, LPCWSTR html, LPWSTR answer, DWORD* answerSize, UINT flags,
                            int32_t countDownButton, int32_t countDownSeconds, int32_t elementId,
                            LPCWSTR urlSuffix) override;
  DWORD OnSslProtocolWarning(DWORD ignored1, DWORD ignored2, DWORD ignored3, DWORD ignored4, LPCWSTR text,
                             DWORD ignored5, int32_t kind) override;
  DWORD OnShowStringMessages(DWORD value1, DWORD value2, DWORD value3, DWORD value4) override;
  DWORD Reserved36(DWORD value1, DWORD value2, DWORD value3) override;
  DWORD Reserved37(DWORD value1, DWORD value2) override;
  void Reserved38(DWORD value1, DWORD value2, DWORD value3) override;
  void Reserved39(DWORD value1, DWORD value2) override;
  DWORD OnSslSecurityException(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5, DWORD value6,
                               DWORD value7, int32_t* accepted, int32_t* remember) override;
  DWORD OnShowFixedMessage() override;
  DWORD OnMailSignatureToaster(int32_t* shown) override;
  DWORD OnShowMailSslSettings() override;
  DWORD OnTasksChanged() override;
  DWORD OnComponentsChanged() override;
  DWORD OnShowHomePage(DWORD ignored) override;
  DWORD OnShowScanPage() override;
  DWORD OnUpdateDefinitionsRequest() override;
  DWORD OnExplorerScanRequest(LPCWSTR pathList) override;
  DWORD OnFixUnprotectedRequest() override;
  DWORD GetStatusSummary(int32_t* isProtected, LPWSTR text, LPWSTR stateText, int32_t* state, int32_t* flag,
                         LPWSTR text6, LPWSTR text7, LPWSTR text8) override;
  DWORD IsRefreshNeeded(int32_t* needed) override;
  DWORD OnShowSandmoorGadgetPage() override;
  DWORD OnRemoteAssistanceEvent(int32_t flag, int32_t value) override;
  DWORD OnRemoteAssistanceEnded() override;
  DWORD OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) override;
  DWORD OnTunnelixStateChanged() override;
  DWORD OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) override;
  DWORD OnTunnelixEvent(int32_t state) override;
  DWORD OnTunnelixStatusChanged(const engine::_vpnStatus* status) override;
  DWORD Reserved61(DWORD value) override;
  DWORD OnTunnelixAccountChanged(ZmTunnelixAccountRecord* account) override;
  DWORD OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) override;
  DWORD OnTunnelixError(int32_t noToaster, int32_t errorCode) override;
  DWORD OnPostCommand(LPCWSTR command) override;
  DWORD OnSkipfastResult(int32_t resultKind, int32_t errorCode) override;
  DWORD GetRecycleBinInfo(DWORD value1, DWORD value2) override;
  DWORD EmptyRecycleBin(DWORD value1, DWORD value2) override;
  void Reserved69() override;
  void Reserved70(DWORD value) override;
  void Reserved71(DWORD value) override;
  DWORD GetRemoteContentUrl(LPWSTR address, int32_t elementId) override;
  // IZfwNotification, in slot order.
  DWORD OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) override;
  DWORD OnFirewallSettingsChanged(DWORD ignored) override;
  DWORD OnNetworkDetected(ZfwNetworkProfile* profile, int32_t* remember) override;
  DWORD OnFirewallProfileChanged(ZfwNetworkProfile* profile) override;
  DWORD IsUiReady(DWORD ignored) override;
  DWORD OnFirewallStateChanged() override;
  DWORD OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) override;

 private:
  enum class Gate { kNone, kHtml, kTray, kTrayAnsweringZero, kHtmlAndTray };

  bool Passes(Gate gate) const;
  // The gate's not-ready answer when it is closed; else the slot's name is recorded and `answer` answered.
  DWORD StandIn(std::string_view slot, Gate gate, DWORD answer);
  // Behind the gate, the handler with the hosts the host's `Make` members make for this call; without one of them
  // the slot's name is recorded.
  template <auto... Make, typename Handler>
  DWORD Alert(std::string_view slot, Gate gate, Handler handler);
  // The desktop, shredder, remote-assistance or system handler behind its gate; without the application's view the
  // slot records its name and answers `answer`.
  template <typename Handler>
  DWORD Desk(std::string_view slot, Gate gate, DWORD answer, Handler handler);

  NotificationHost& host_;
  std::atomic<bool> trayReady_ = false;
  // The tick count of the engine's previous refresh query.
  crt::Mutex refreshQueryLock_;
  DWORD previousRefreshQuery_ ZM_GUARDED_BY(refreshQueryLock_) = 0;
};
