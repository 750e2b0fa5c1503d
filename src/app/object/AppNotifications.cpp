/*
 * Answers the notification calls of the engine and the firewall, one method to a slot. Most slots
 * name a gate and the hosts they need; Alert tests the gate, makes the hosts through host_ and
 * runs the free handler function, while Desk does the same with one DeskRequests object. If the
 * handler cannot run, StandIn supplies the return value. The gates rest on the HTML readiness read
 * from host_ and on trayReady_. Handlers are called before the slot returns, so the lambdas may
 * capture its arguments by reference.
 */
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
// These are pointers to member functions, used as template arguments of Alert. Their order there
// has to match the order of the handler's parameters.
constexpr auto kThreats = &NotificationHost::MakeThreatAlertHost;
constexpr auto kSandbox = &NotificationHost::MakeSandboxAlertHost;
constexpr auto kUpdates = &NotificationHost::MakeUpdateAlertHost;
constexpr auto kFirewall = &NotificationHost::MakeFirewallAlertHost;
constexpr auto kRemoteContent = &NotificationHost::MakeRemoteContentAlertHost;
constexpr auto kVpn = &NotificationHost::MakeTunnelixHost;

}  // namespace

// Shared by Gate::kHtmlAndTray and IsUiReady, so the firewall is told the same thing that its
// gated slots will test.
bool AppNotifications::UiReady() const { return host_.HtmlReady() && trayReady_; }

// Tests readiness at the moment of the call and remembers nothing, so a slot refused now can pass
// at the next call.
bool AppNotifications::Passes(Gate gate) const {
  switch (gate) {
    case Gate::kNone:
      return true;
    case Gate::kHtml:
      return host_.HtmlReady();
    // Both tray gates open together. They differ in StandIn, which answers kNotificationNotReady
    // for a closed kTray and 0 for a closed kTrayAnsweringZero.
    case Gate::kTray:
    case Gate::kTrayAnsweringZero:
      return trayReady_;
    case Gate::kHtmlAndTray:
      return UiReady();
  }
  // Reached only with a value outside the cases above, which then counts as a closed gate.
  return false;
}

// Chooses the return value of a slot whose handler did not run. An open gate here means that a
// host could not be made, so the slot is recorded as pending and `answer` is returned. With
// Gate::kNone only that case can occur.
DWORD AppNotifications::StandIn(std::string_view slot, Gate gate, DWORD answer) {
  // For a closed gate `answer` is passed over and nothing is recorded: kTray gives
  // kNotificationNotReady, kHtml gives 0.
  if (!Passes(gate)) {
    return gate == Gate::kTray ? kNotificationNotReady : 0;
  }
  app::RecordPendingStep(slot);
  return answer;
}

// Runs `handler` with one host for each maker in Make. Alert<kTray, kThreats> calls MakeAlertTray
// and MakeThreatAlertHost and passes both results to a handler taking an AlertTray& and a
// ThreatAlertHost&. The tuple owns the hosts and destroys them on return, so a handler must not
// leave a reference to one behind.
template <auto... Make, typename Handler>
DWORD AppNotifications::Alert(std::string_view slot, Gate gate, Handler handler) {
  // Tested before the makers run, so a refused call creates no hosts.
  if (!Passes(gate)) {
    return StandIn(slot, gate, 0);
  }
  // The maker calls are arguments of a single function call, whose evaluation order C++ leaves
  // open. No maker may rely on another having run first.
  const auto hosts = std::make_tuple((host_.*Make)()...);
  // The fold holds only if no pointer is null. If one of two hosts is missing, the handler is
  // skipped and the other host is released unused.
  if (!std::apply([](const auto&... made) { return ((made != nullptr) && ...); }, hosts)) {
    return StandIn(slot, gate, 0);
  }
  // The pointers are dereferenced only after the test above. The cast lets handlers return another
  // integer type; a negative result wraps, so -1 would become 0xFFFFFFFF.
  return static_cast<DWORD>(std::apply([&](const auto&... made) { return handler(*made...); }, hosts));
}

// The counterpart of Alert for slots served by DeskRequests. Here the slot chooses the answer for
// a desk that could not be made.
template <typename Handler>
DWORD AppNotifications::Desk(std::string_view slot, Gate gate, DWORD answer, Handler handler) {
  const std::unique_ptr<DeskRequests> desk = Passes(gate) ? host_.MakeDeskRequests() : nullptr;
  // Null stands for a closed gate as well as for a maker that gave nothing. StandIn tests the gate
  // again to tell the two apart.
  if (desk == nullptr) {
    return StandIn(slot, gate, answer);
  }
  return handler(*desk);
}

// The :: before the handler's name is needed here and in the slots below: inside the class the
// plain name would find the member. The first and last arguments are dropped.
DWORD AppNotifications::OnVirusBlocked(DWORD /*ignored1*/, ZmDetectionEvent* event, int32_t toasterFlag,
                                       LPCWSTR callerText, DWORD /*ignored2*/) {
  return Alert<kTray, kThreats>("IZemroNotification::OnVirusBlocked", Gate::kHtmlAndTray,
                                [&](AlertTray& tray, ThreatAlertHost& host) {
                                  return ::OnVirusBlocked(tray, host, event, toasterFlag, callerText);
                                });
}

DWORD AppNotifications::OnRootkitOrSuspiciousFound(ZmFoundItemsRecord* found) {
  return Alert<kTray>("IZemroNotification::OnRootkitOrSuspiciousFound", Gate::kHtmlAndTray,
                      [&](AlertTray& tray) { return ::OnRootkitOrSuspiciousFound(tray, found); });
}

DWORD AppNotifications::OnThreatDetected(ZmThreatDetectedRequest* request) {
  return Alert<kTray>("IZemroNotification::OnThreatDetected", Gate::kHtmlAndTray,
                      [&](AlertTray& tray) { return ::OnThreatDetected(tray, request); });
}

// If the gate is closed or the tray host is missing, the slot returns 0 and leaves *answer as the
// caller set it.
DWORD AppNotifications::OnBehaviorShieldAlert(int32_t toasterFlag, LPCWSTR text1, LPCWSTR text2, LPCWSTR text3,
                                              DWORD /*ignored*/, int32_t value6, int32_t value7, int32_t* answer) {
  return Alert<kTray>("IZemroNotification::OnBehaviorShieldAlert", Gate::kHtmlAndTray, [&](AlertTray& tray) {
    return ::OnBehaviorShieldAlert(tray, toasterFlag, text1, text2, text3, value6, value7, answer);
  });
}

// Has no gate, so a request that arrives during start-up still reaches the handler.
// AppNotificationHost then gives both hosts a null tray window.
DWORD AppNotifications::OnAuthorizationRequest(ZmAuthorizationRequest* request) {
  return Alert<kTray, kUpdates>(
      "IZemroNotification::OnAuthorizationRequest", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnAuthorizationRequest(tray, host, request); });
}

// Before the tray is ready the caller gets kNotificationNotReady instead of 0, which shows that
// the question was not put. *answer is then untouched.
DWORD AppNotifications::OnAutoSandboxQuestion(LPCWSTR text1, LPCWSTR text2, LPCWSTR text3, int32_t value,
                                              int32_t* answer, int32_t toasterFlag) {
  return Alert<kTray>("IZemroNotification::OnAutoSandboxQuestion", Gate::kTray, [&](AlertTray& tray) {
    return ::OnAutoSandboxQuestion(tray, text1, text2, text3, value, answer, toasterFlag);
  });
}

// Uses the tray gate that answers 0, so this caller is not told that the tray was missing. The
// casts keep the bits: -1 arrives as 0xFFFFFFFF.
DWORD AppNotifications::OnFileReputationOnDownload(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                   int32_t* answer) {
  return Alert<kTray>("IZemroNotification::OnFileReputationOnDownload", Gate::kTrayAnsweringZero, [&](AlertTray& tray) {
    return ::OnFileReputationOnDownload(tray, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                        static_cast<DWORD>(value3), static_cast<DWORD>(value4), answer);
  });
}

DWORD AppNotifications::OnHardenedModeAlert(LPCWSTR file, int32_t* answer, LPCWSTR source, int32_t kind) {
  return Alert<kTray, kThreats>("IZemroNotification::OnHardenedModeAlert", Gate::kTray,
                                [&](AlertTray& tray, ThreatAlertHost& host) {
                                  return ::OnHardenedModeAlert(tray, host, file, answer, source, kind);
                                });
}

// Makes only the update host, so a missing tray host cannot hold back a restart request.
DWORD AppNotifications::OnRebootRequest(int32_t flag) {
  return Alert<kUpdates>("IZemroNotification::OnRebootRequest", Gate::kNone,
                         [&](UpdateAlertHost& host) { return ::OnRebootRequest(host, flag); });
}

// Waits for the tray like OnAutoSandboxQuestion but answers 0 when it is not ready. The numbers
// are passed on in their order, with the file name kept in eighth place.
DWORD AppNotifications::OnAutoSandboxScanStarted(int32_t value1, int32_t value2, int32_t value3, int32_t value4,
                                                 int32_t ownerId, int32_t value6, int32_t value7, LPCWSTR fileName,
                                                 int32_t value9) {
  return Alert<kTray>("IZemroNotification::OnAutoSandboxScanStarted", Gate::kTrayAnsweringZero, [&](AlertTray& tray) {
    return ::OnAutoSandboxScanStarted(tray, static_cast<DWORD>(value1), static_cast<DWORD>(value2),
                                      static_cast<DWORD>(value3), static_cast<DWORD>(value4),
                                      static_cast<DWORD>(ownerId), static_cast<DWORD>(value6),
                                      static_cast<DWORD>(value7), fileName, static_cast<DWORD>(value9));
  });
}

// Needs no tray host and no gate, unlike the start of the scan, so progress can arrive for a scan
// whose start was refused. The handler gets ownerId to tell scans apart.
DWORD AppNotifications::OnAutoSandboxScanProgress(int32_t ownerId, int32_t progress1, int32_t progress2) {
  return Alert<kSandbox>("IZemroNotification::OnAutoSandboxScanProgress", Gate::kNone, [&](SandboxAlertHost& host) {
    return ::OnAutoSandboxScanProgress(host, static_cast<DWORD>(ownerId), static_cast<DWORD>(progress1),
                                       static_cast<DWORD>(progress2));
  });
}

DWORD AppNotifications::OnSandboxInfo(int32_t count) {
  return Alert<kTray>("IZemroNotification::OnSandboxInfo", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnSandboxInfo(tray, static_cast<DWORD>(count)); });
}

// Waits for both the HTML side and the tray. An update result that comes earlier is answered with
// 0 and is not kept for later.
DWORD AppNotifications::OnUpdateResult(int32_t resultKind) {
  return Alert<kTray, kUpdates>(
      "IZemroNotification::OnUpdateResult", Gate::kHtmlAndTray,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnUpdateResult(tray, host, resultKind); });
}

// The partner VPN check is evaluated inside the handler call, so it runs only once the tray host
// exists, and its result is fresh for each network.
DWORD AppNotifications::OnUnsecuredWifi(LPCWSTR networkName) {
  return Alert<kTray>("IZemroNotification::OnUnsecuredWifi", Gate::kNone,
                      [&](AlertTray& tray) { return ::OnUnsecuredWifi(tray, networkName, IsPartnerVpnInstalled()); });
}

// Answers 0 without testing a gate or recording a pending step, as do the other reserved slots
// that return a value.
DWORD AppNotifications::Reserved14(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved15(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/) { return 0; }

DWORD AppNotifications::Reserved16(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowPageRequest(LPCWSTR dialogResource, int32_t flag, int32_t elementId, LPCWSTR urlSuffix) {
  return Alert<kTray>("IZemroNotification::OnShowPageRequest", Gate::kTray, [&](AlertTray& tray) {
    return ::OnShowPageRequest(tray, dialogResource, flag, elementId, urlSuffix);
  });
}

DWORD AppNotifications::Reserved18(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

DWORD AppNotifications::OnShowTaskbarPopup(int32_t messageType, int32_t buttonFlags, LPCWSTR title, LPCWSTR body) {
  return Alert<kTray>("IZemroNotification::OnShowTaskbarPopup", Gate::kHtmlAndTray, [&](AlertTray& tray) {
    return ::OnShowTaskbarPopup(tray, messageType, buttonFlags, title, body);
  });
}

// Goes to the desk only when both the HTML side and the tray are ready; a closed gate and a
// missing desk both give 0.
DWORD AppNotifications::OnShowSandmoorBrowserPage(LPCWSTR address) {
  return Desk("IZemroNotification::OnShowSandmoorBrowserPage", Gate::kHtmlAndTray, 0,
              [&](DeskRequests& desk) { return desk.OnShowSandmoorBrowserPage(address); });
}

// Ungated, so visibility can be asked during start-up. Without a desk the result is 0 and *state
// keeps the caller's value, so 0 alone does not prove that it was filled.
DWORD AppNotifications::GetAppVisibility(int32_t* state) {
  return Desk("IZemroNotification::GetAppVisibility", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.GetAppVisibility(state); });
}

// Uses the same two hosts as OnVirusBlocked but no gate, so the handler may run with a tray that
// has no window yet.
DWORD AppNotifications::OnShowThreatToast(LPCWSTR shieldName) {
  return Alert<kTray, kThreats>(
      "IZemroNotification::OnShowThreatToast", Gate::kNone,
      [&](AlertTray& tray, ThreatAlertHost& host) { return ::OnShowThreatToast(tray, host, shieldName); });
}

// Progress reported before the HTML side and the tray are ready is dropped with 0, and the next
// report is tested afresh.
DWORD AppNotifications::OnShredderProgress(int32_t kind, int32_t value, LPCWSTR path) {
  return Desk("IZemroNotification::OnShredderProgress", Gate::kHtmlAndTray, 0,
              [&](DeskRequests& desk) { return desk.OnShredderProgress(kind, value, path); });
}

DWORD AppNotifications::OnLanguageChanged(int32_t languageId) {
  return Alert<kTray>("IZemroNotification::OnLanguageChanged", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnLanguageChanged(tray, languageId); });
}

// Drops its second argument. With no gate, the message reaches the handler even while the tray is
// not ready.
DWORD AppNotifications::OnShowStringMessage(UINT boxType, DWORD /*ignored*/, UINT stringId, DWORD argument) {
  return Alert<kTray, kUpdates>("IZemroNotification::OnShowStringMessage", Gate::kNone,
                                [&](AlertTray& tray, UpdateAlertHost& host) {
                                  return ::OnShowStringMessage(tray, host, boxType, stringId, argument);
                                });
}

DWORD AppNotifications::Reserved26(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved27(DWORD /*value*/) { return 0; }

DWORD AppNotifications::OnShowRemoteContent(int32_t elementId) {
  return Alert<kTray>("IZemroNotification::OnShowRemoteContent", Gate::kHtmlAndTray,
                      [&](AlertTray& tray) { return ::OnShowRemoteContent(tray, elementId); });
}

DWORD AppNotifications::Reserved29(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved30(DWORD /*value*/) { return 0; }

DWORD AppNotifications::Reserved31(DWORD /*value*/) { return 0; }

// The five arguments are ignored: the call serves as a bare signal, and the handler gets only the
// update host.
DWORD AppNotifications::OnRefreshUi(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/, DWORD /*value4*/,
                                    DWORD /*value5*/) {
  return Alert<kUpdates>("IZemroNotification::OnRefreshUi", Gate::kHtmlAndTray,
                         [&](UpdateAlertHost& host) { return ::OnRefreshUi(host); });
}

// Ungated, so the handler itself meets the case of a tray without a window. If either host is
// missing, 0 is returned and neither the answer buffer nor *answerSize is written.
DWORD AppNotifications::OnShowDialogRequest(int32_t dialogId, LPCWSTR html, LPWSTR answer, DWORD* answerSize,
                                            UINT flags, int32_t countDownButton, int32_t countDownSeconds,
                                            int32_t elementId, LPCWSTR urlSuffix) {
  return Alert<kTray, kRemoteContent>(
      "IZemroNotification::OnShowDialogRequest", Gate::kNone, [&](AlertTray& tray, RemoteContentAlertHost& host) {
        return ::OnShowDialogRequest(tray, host, dialogId, html, answer, answerSize, flags, countDownButton,
                                     countDownSeconds, elementId, urlSuffix);
      });
}

// Only the text and the kind reach the handler; the other five arguments are dropped.
DWORD AppNotifications::OnSslProtocolWarning(DWORD /*ignored1*/, DWORD /*ignored2*/, DWORD /*ignored3*/,
                                             DWORD /*ignored4*/, LPCWSTR text, DWORD /*ignored5*/, int32_t kind) {
  return Alert<kTray>("IZemroNotification::OnSslProtocolWarning", Gate::kHtmlAndTray,
                      [&](AlertTray& tray) { return ::OnSslProtocolWarning(tray, text, kind); });
}

// The four values are gathered into a local array that keeps their order. It lives until Alert
// returns, so the handler must finish with it before then.
DWORD AppNotifications::OnShowStringMessages(DWORD value1, DWORD value2, DWORD value3, DWORD value4) {
  const DWORD values[] = {value1, value2, value3, value4};
  return Alert<kTray, kUpdates>(
      "IZemroNotification::OnShowStringMessages", Gate::kNone,
      [&](AlertTray& tray, UpdateAlertHost& host) { return ::OnShowStringMessages(tray, host, values); });
}

DWORD AppNotifications::Reserved36(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) { return 0; }

DWORD AppNotifications::Reserved37(DWORD /*value1*/, DWORD /*value2*/) { return 0; }

// With no return value there is nothing for StandIn to choose, so the void slots do nothing at
// all.
void AppNotifications::Reserved38(DWORD /*value1*/, DWORD /*value2*/, DWORD /*value3*/) {}

void AppNotifications::Reserved39(DWORD /*value1*/, DWORD /*value2*/) {}

// Passes the seven values on in order and unread. There is no gate, so the firewall host may be
// made with a null tray window. If a host is missing, *accepted and *remember stay as the caller
// set them.
DWORD AppNotifications::OnSslSecurityException(DWORD value1, DWORD value2, DWORD value3, DWORD value4, DWORD value5,
                                               DWORD value6, DWORD value7, int32_t* accepted, int32_t* remember) {
  return Alert<kTray, kFirewall>("IZemroNotification::OnSslSecurityException", Gate::kNone,
                                 [&](AlertTray& tray, FirewallAlertHost& host) {
                                   return ::OnSslSecurityException(tray, host, value1, value2, value3, value4, value5,
                                                                   value6, value7, accepted, remember);
                                 });
}

DWORD AppNotifications::OnShowFixedMessage() {
  return Alert<kTray>("IZemroNotification::OnShowFixedMessage", Gate::kNone,
                      [&](AlertTray& tray) { return ::OnShowFixedMessage(tray); });
}

// A caller that gets kNotificationNotReady must not read *shown as an answer, since the handler
// did not run.
DWORD AppNotifications::OnMailSignatureToaster(int32_t* shown) {
  return Alert<kTray>("IZemroNotification::OnMailSignatureToaster", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnMailSignatureToaster(tray, shown); });
}

DWORD AppNotifications::OnShowMailSslSettings() {
  return Alert<kTray>("IZemroNotification::OnShowMailSslSettings", Gate::kNone,
                      [&](AlertTray& tray) { return ::OnShowMailSslSettings(tray); });
}

// The one slot gated on the HTML side alone: it makes no tray host, so task changes are handled
// before the tray is ready.
DWORD AppNotifications::OnTasksChanged() {
  return Alert<kUpdates>("IZemroNotification::OnTasksChanged", Gate::kHtml,
                         [&](UpdateAlertHost& host) { return ::OnTasksChanged(host); });
}

// Unlike OnTasksChanged this does not wait for the HTML side, so the handler can be called at any
// stage of start-up.
DWORD AppNotifications::OnComponentsChanged() {
  return Alert<kUpdates>("IZemroNotification::OnComponentsChanged", Gate::kNone,
                         [&](UpdateAlertHost& host) { return ::OnComponentsChanged(host); });
}

// Drops its argument. Before the tray is ready it answers kNotificationNotReady, as do the scan,
// definitions and fix requests below.
DWORD AppNotifications::OnShowHomePage(DWORD /*ignored*/) {
  return Alert<kTray>("IZemroNotification::OnShowHomePage", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnShowHomePage(tray); });
}

DWORD AppNotifications::OnShowScanPage() {
  return Alert<kTray>("IZemroNotification::OnShowScanPage", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnShowScanPage(tray); });
}

DWORD AppNotifications::OnUpdateDefinitionsRequest() {
  return Alert<kTray>("IZemroNotification::OnUpdateDefinitionsRequest", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnUpdateDefinitionsRequest(tray); });
}

// The path list goes on as received, with no test for null or empty here, and the pointer is used
// only during this call.
DWORD AppNotifications::OnExplorerScanRequest(LPCWSTR pathList) {
  return Alert<kTray>("IZemroNotification::OnExplorerScanRequest", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnExplorerScanRequest(tray, pathList); });
}

DWORD AppNotifications::OnFixUnprotectedRequest() {
  return Alert<kTray>("IZemroNotification::OnFixUnprotectedRequest", Gate::kTray,
                      [&](AlertTray& tray) { return ::OnFixUnprotectedRequest(tray); });
}

// Has no gate, so a summary can be asked for before the interface is up. If a host is missing, 0
// is returned with none of the outputs filled, so callers should set them beforehand.
DWORD AppNotifications::GetStatusSummary(int32_t* isProtected, LPWSTR text, LPWSTR stateText, int32_t* state,
                                         int32_t* flag, LPWSTR text6, LPWSTR text7, LPWSTR text8) {
  return Alert<kTray, kUpdates>(
      "IZemroNotification::GetStatusSummary", Gate::kNone, [&](AlertTray& tray, UpdateAlertHost& host) {
        return ::GetStatusSummary(tray, host, isProtected, text, stateText, state, flag, text6, text7, text8);
      });
}

// Each query is compared with what previousRefreshQuery_ holds from earlier ones, so the answer
// depends on the calls before it.
DWORD AppNotifications::IsRefreshNeeded(int32_t* needed) {
  return Alert<kTray, kUpdates>("IZemroNotification::IsRefreshNeeded", Gate::kNone,
                                [&](AlertTray& tray, UpdateAlertHost& host) {
                                  // Taken after the hosts are made and held until the handler
                                  // returns. Without it, two callers could read and change the
                                  // remembered query at once.
                                  crt::MutexLock guard(refreshQueryLock_);
                                  return ::IsRefreshNeeded(tray, host, previousRefreshQuery_, needed);
                                });
}

DWORD AppNotifications::OnShowSandmoorGadgetPage() {
  return Desk("IZemroNotification::OnShowSandmoorGadgetPage", Gate::kNone, 0,
              [](DeskRequests& desk) { return desk.OnShowSandmoorGadgetPage(); });
}

// This and the other remote-assistance slots go to the desk without a gate, so an event during
// start-up is not refused.
DWORD AppNotifications::OnRemoteAssistanceEvent(int32_t flag, int32_t value) {
  return Desk("IZemroNotification::OnRemoteAssistanceEvent", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnRemoteAssistanceEvent(flag, value); });
}

DWORD AppNotifications::OnRemoteAssistanceEnded() {
  return Desk("IZemroNotification::OnRemoteAssistanceEnded", Gate::kNone, 0,
              [](DeskRequests& desk) { return desk.OnRemoteAssistanceEnded(); });
}

// *answer is left to the desk. Without one the slot returns 0 and records the step, and the
// caller's value stands.
DWORD AppNotifications::OnRemoteAssistanceRequest(int32_t value1, int32_t value2, int32_t* answer) {
  return Desk("IZemroNotification::OnRemoteAssistanceRequest", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnRemoteAssistanceRequest(value1, value2, answer); });
}

// The VPN slots have no gate. Their host is given the notifications object and can look up tray
// readiness for itself.
DWORD AppNotifications::OnTunnelixStateChanged() {
  return Alert<kVpn>("IZemroNotification::OnTunnelixStateChanged", Gate::kNone,
                     [](TunnelixNotificationHost& vpn) { return ::OnTunnelixStateChanged(vpn); });
}

// The server record is passed on without a null test, and the pointer is used only while the
// handler runs.
DWORD AppNotifications::OnTunnelixServerChanged(const engine::_vpnTunnelixServer* server) {
  return Alert<kVpn>("IZemroNotification::OnTunnelixServerChanged", Gate::kNone,
                     [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixServerChanged(vpn, server); });
}

DWORD AppNotifications::OnTunnelixEvent(int32_t state) {
  return Alert<kVpn>("IZemroNotification::OnTunnelixEvent", Gate::kNone,
                     [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixEvent(vpn, state); });
}

DWORD AppNotifications::OnTunnelixStatusChanged(const engine::_vpnStatus* status) {
  return Alert<kVpn>("IZemroNotification::OnTunnelixStatusChanged", Gate::kNone,
                     [&](TunnelixNotificationHost& vpn) { return ::OnTunnelixStatusChanged(vpn, status); });
}

DWORD AppNotifications::Reserved61(DWORD /*value*/) { return 0; }

// The account record is ignored; the handler learns only that something changed.
DWORD AppNotifications::OnTunnelixAccountChanged(ZmTunnelixAccountRecord* /*account*/) {
  return Alert<kVpn>("IZemroNotification::OnTunnelixAccountChanged", Gate::kNone,
                     [](TunnelixNotificationHost& vpn) { return ::OnTunnelixAccountChanged(vpn); });
}

// The VPN host comes first here and the tray second, so the makers are listed in that order too.
DWORD AppNotifications::OnTunnelixAutoConnectEvent(int32_t type, LPCWSTR networkName) {
  return Alert<kVpn, kTray>("IZemroNotification::OnTunnelixAutoConnectEvent", Gate::kNone,
                            [&](TunnelixNotificationHost& vpn, AlertTray& tray) {
                              return ::OnTunnelixAutoConnectEvent(vpn, tray, type, networkName);
                            });
}

// Both values go to the handler untested, and even a call that asks for no toaster needs the tray
// host to be made.
DWORD AppNotifications::OnTunnelixError(int32_t noToaster, int32_t errorCode) {
  return Alert<kVpn, kTray>("IZemroNotification::OnTunnelixError", Gate::kNone,
                            [&](TunnelixNotificationHost& vpn, AlertTray& tray) {
                              return ::OnTunnelixError(vpn, tray, noToaster, errorCode);
                            });
}

// The command text is handed to the desk as received, without a null test. Without a desk it is
// lost, though the slot is recorded as pending.
DWORD AppNotifications::OnPostCommand(LPCWSTR command) {
  return Desk("IZemroNotification::OnPostCommand", Gate::kNone, 0,
              [&](DeskRequests& desk) { return desk.OnPostCommand(command); });
}

// Gated on the tray but not on the HTML side. The remote-content host made for it carries the
// scan-tracker host kept by AppNotificationHost.
DWORD AppNotifications::OnSkipfastResult(int32_t resultKind, int32_t errorCode) {
  return Alert<kTray, kRemoteContent>("IZemroNotification::OnSkipfastResult", Gate::kTray,
                                      [&](AlertTray& tray, RemoteContentAlertHost& host) {
                                        return ::OnSkipfastResult(tray, host, resultKind, errorCode);
                                      });
}

// Without a desk this returns kNoRecycleBinLibrary where the other desk slots return 0, so the
// caller does not take a call that was not made for a result.
DWORD AppNotifications::GetRecycleBinInfo(DWORD value1, DWORD value2) {
  return Desk("IZemroNotification::GetRecycleBinInfo", Gate::kNone, kNoRecycleBinLibrary,
              [&](DeskRequests& desk) { return desk.GetRecycleBinInfo(value1, value2); });
}

// Uses the same fallback as GetRecycleBinInfo, so a caller can treat both alike.
DWORD AppNotifications::EmptyRecycleBin(DWORD value1, DWORD value2) {
  return Desk("IZemroNotification::EmptyRecycleBin", Gate::kNone, kNoRecycleBinLibrary,
              [&](DeskRequests& desk) { return desk.EmptyRecycleBin(value1, value2); });
}

void AppNotifications::Reserved69() {}

void AppNotifications::Reserved70(DWORD /*value*/) {}

void AppNotifications::Reserved71(DWORD /*value*/) {}

// Makes no tray host and has no gate. Without the remote-content host it returns 0 and leaves the
// address buffer as it was.
DWORD AppNotifications::GetRemoteContentUrl(LPWSTR address, int32_t elementId) {
  return Alert<kRemoteContent>(
      "IZemroNotification::GetRemoteContentUrl", Gate::kNone,
      [&](RemoteContentAlertHost& host) { return ::GetRemoteContentUrl(host, address, elementId); });
}

// While the interface is not ready this answers 0 and does not touch the question. IsUiReady lets
// the firewall find that out beforehand.
DWORD AppNotifications::OnFirewallQuestion(ZfwQuestion* question, const ZfwAppInfo* application) {
  return Alert<kTray>("IZfwNotification::OnFirewallQuestion", Gate::kHtmlAndTray,
                      [&](AlertTray& tray) { return ::OnFirewallQuestion(tray, question, application); });
}

// Like OnFirewallStateChanged, needs only the firewall host, so changes are passed on before the
// interface is up.
DWORD AppNotifications::OnFirewallSettingsChanged(DWORD /*ignored*/) {
  return Alert<kFirewall>("IZfwNotification::OnFirewallSettingsChanged", Gate::kNone,
                          [&](FirewallAlertHost& host) { return ::OnFirewallSettingsChanged(host); });
}

// Waits for the tray alone and answers kNotificationNotReady until then, with *remember untouched.
DWORD AppNotifications::OnNetworkDetected(ZfwNetworkProfile* profile, int32_t* remember) {
  return Alert<kTray, kFirewall>(
      "IZfwNotification::OnNetworkDetected", Gate::kTray,
      [&](AlertTray& tray, FirewallAlertHost& host) { return ::OnNetworkDetected(tray, host, profile, remember); });
}

// Waits for the HTML side as well, and a closed gate gives 0, where OnNetworkDetected would give
// kNotificationNotReady.
DWORD AppNotifications::OnFirewallProfileChanged(ZfwNetworkProfile* profile) {
  return Alert<kTray, kFirewall>(
      "IZfwNotification::OnFirewallProfileChanged", Gate::kHtmlAndTray,
      [&](AlertTray& tray, FirewallAlertHost& host) { return ::OnFirewallProfileChanged(tray, host, profile); });
}

// Zero means ready, so the result must not be read as a truth value. It is computed directly, with
// no hosts made and nothing recorded.
DWORD AppNotifications::IsUiReady(DWORD /*ignored*/) { return UiReady() ? 0 : kFirewallUiNotReady; }

DWORD AppNotifications::OnFirewallStateChanged() {
  return Alert<kFirewall>("IZfwNotification::OnFirewallStateChanged", Gate::kNone,
                          [&](FirewallAlertHost& host) { return ::OnFirewallStateChanged(host); });
}

// The four 32-bit parts, 128 bits in all, are passed on separately and in order; swapping two of
// them would name another rule.
DWORD AppNotifications::OnFirewallRuleApplied(DWORD guid1, DWORD guid2, DWORD guid3, DWORD guid4, int32_t kind) {
  return Alert<kTray, kFirewall>("IZfwNotification::OnFirewallRuleApplied", Gate::kHtmlAndTray,
                                 [&](AlertTray& tray, FirewallAlertHost& host) {
                                   return ::OnFirewallRuleApplied(tray, host, guid1, guid2, guid3, guid4, kind);
                                 });
}
