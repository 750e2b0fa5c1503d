/*
 * Serves the alert handlers by forwarding to the application context, by messaging the tray
 * window, or by calling a hook that the application object supplied. The calls that show something
 * pass the address of a record in a sent message, so the calling thread waits and the record has
 * to live only until the send returns. Work that nobody waits for goes through PostGuiTask, whose
 * tasks own copies of what they need. Without a tray window the sends return 0 and the posts
 * return false.
 */
#include "notify/alerts/AppAlertHost.h"

#include <array>

#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CWinApp.h"
#include "modules/Modules.h"
#include "notify/alerts/RemoteContentHandlers.h"
#include "notify/core/TrayRequestRecords.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "settings/ConfirmInRemoteSession.h"
#include "settings/SettingsPasswordGate.h"
#include "suite/base/Base.h"
#include "win32/MessageQueue.h"

namespace {

// FirewallNotificationHandlers.cpp defines the same number for the same TrayDialogRequest record,
// so the two values must stay equal.
constexpr UINT kTrayShowDialog = 0x83F6;
constexpr UINT kTrayShowMessageBox = 0x83F7;
constexpr DWORD kLanguageOfBase = 1;
constexpr size_t kLongestShieldName = 260;
constexpr size_t kLongestModulePath = 1024;

}  // namespace

IZemroCore* AppAlertHost::Core() { return context_.Core(); }

CZemroUtil& AppAlertHost::Util() { return context_.Util(); }

std::u16string AppAlertHost::PoolText(const char16_t* id) {
  std::u16string html;
  ZmAppServices* services = GetZmAppServices();
  // The text counts only when the handler reports success; without services, or for an id it turns
  // down, the result is empty.
  return services != nullptr && services->CallOptionalHandler2(id, html) ? html : std::u16string();
}

std::u16string AppAlertHost::String(UINT id) { return htmlui::LanguageString(id); }

std::u16string AppAlertHost::ShieldDisplayName(LPCWSTR shield) {
  const UINT id = basFriendlyShieldName(shield, 0, 0);
  std::array<char16_t, kLongestShieldName> name{};
  // Id 0 means the shield has no friendly name. That case and a failed string lookup both give an
  // empty name, so callers need a single test.
  if (id == 0 || basGetString(id, name.data(), static_cast<int>(name.size())) <= 0) {
    return {};
  }
  return name.data();
}

DWORD AppAlertHost::BaseLanguage() { return basGetLanguage(kLanguageOfBase); }

std::u16string AppAlertHost::ModulePath() {
  std::array<char16_t, kLongestModulePath> path{};
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // GetModuleFileNameW returns 0 on failure and the full buffer size when it had to cut the path.
  // Both become an empty string: a path of 1023 characters is kept, while a longer one returns
  // 1024 and is dropped rather than passed on cut short.
  return std::u16string(path.data(), length < path.size() ? length : 0);
}

LRESULT AppAlertHost::SendRecord(UINT message, const void* request) {
  return SendToTray(message, 0, reinterpret_cast<LPARAM>(request));
}

LRESULT AppAlertHost::ShowToaster(const ZmPopupMessageParams& request) {
  return SendRecord(WM_ZM_SHOW_MESSAGE_POPUP, &request);
}

LRESULT AppAlertHost::ShowAlertDialog(const AlertDialogRequest& request) {
  TrayDialogRequest dialog;
  dialog.kind = kTrayDialogAlert;
  dialog.page = request.page;
  dialog.modal = 1;
  // The meaning of first, second and third depends on kind. For an alert they hold the alert kind
  // and, as integers, the addresses of the caller's answer and texts.
  dialog.first = request.alertKind;
  dialog.second = reinterpret_cast<INT_PTR>(request.answer);
  dialog.third = reinterpret_cast<INT_PTR>(request.texts);
  return SendRecord(kTrayShowDialog, &dialog);
}

LRESULT AppAlertHost::ShowMessageBox(const MessageBoxRequest& request) {
  return SendRecord(kTrayShowMessageBox, &request);
}

void AppAlertHost::TrackPopup(LPCWSTR label) {
  if (UIApp* app = UIApp::Current()) {
    app->TrackEvent(0, u"popup", label, u"");
  }
}

// The prompt is a window, so it runs on the tray window's thread while the engine's thread waits.
int32_t AppAlertHost::AskSettingsPassword(UINT area) {
  int32_t result = 0;
  TrayPasswordRequest request;
  // The tray's side writes through this pointer during the send below. With no tray window nothing
  // is sent and the result stays 0.
  request.answer = &result;
  request.area = static_cast<int32_t>(area);
  request.remember = 1;
  SendRecord(WM_ZM_ASK_SETTINGS_PASSWORD, &request);
  return result;
}

bool AppAlertHost::PostGuiTask(std::function<void()> task) {
  // The leading :: picks the free function; without it the lookup would stop at this member of the
  // same name.
  return ::PostGuiTask(context_.Tasks(), trayWindow_, std::move(task)) != FALSE;
}

ZmToasterManager* AppAlertHost::Toasters() {
  ZmAppServices* services = GetZmAppServices();
  return services != nullptr ? services->GetToasterManager() : nullptr;
}

// The hook is tested first because calling an empty std::function throws.
bool AppAlertHost::HtmlReady() { return hooks_.htmlReady && hooks_.htmlReady(); }

IZemroFirewall* AppAlertHost::Firewall() { return context_.Firewall(); }

LRESULT AppAlertHost::SendToTray(UINT message, WPARAM wParam, LPARAM lParam) {
  // A 0 can be the tray's own answer or mean that there is no tray, so callers that must tell them
  // apart ask TrayReady first.
  return trayWindow_ != nullptr ? SendMessageW(trayWindow_, message, wParam, lParam) : 0;
}

bool AppAlertHost::PostToTray(UINT message, WPARAM wParam, LPARAM lParam) {
  // On false the message was not queued, and whatever its parameters point to still belongs to the
  // caller.
  return trayWindow_ != nullptr && PostMessageW(trayWindow_, message, wParam, lParam) != FALSE;
}

void AppAlertHost::Broadcast(AppEvent event) { context_.BroadcastNotification(event, 0); }

bool AppAlertHost::IsPasswordProtected(UINT area) { return ::IsPasswordProtected(context_, area); }

int AppAlertHost::SystemMessageBox(LPCWSTR text, UINT type) { return AfxMessageBox(text, type); }

bool AppAlertHost::IsComponentInstalled(LPCWSTR component) {
  IZemroCore* core = context_.Core();
  return core != nullptr && context_.Product().IsComponentInstalled(*core, component, nullptr);
}

bool AppAlertHost::IsScanRunning() { return hooks_.isScanRunning && hooks_.isScanRunning(); }

void AppAlertHost::WakeUiExtensions() {
  if (hooks_.wakeUiExtensions) {
    hooks_.wakeUiExtensions();
  }
}

bool AppAlertHost::ConfirmInRemoteSession() { return ::ConfirmInRemoteSession(trayWindow_); }

void AppAlertHost::ReloadMainWindow() {
  if (hooks_.reloadMainWindow) {
    hooks_.reloadMainWindow();
  }
}

int AppAlertHost::BuildRemoteContentUrl(int32_t element, std::u16string& url) {
  return BuildIpmRequestUrl(url, element);
}

void AppAlertHost::ShowOrQueuePopup(const ZmPopupParams& request) {
  ZmAppServices* services = GetZmAppServices();
  // Goes straight to the manager on the current thread, unlike ShowToaster, and drops the request
  // when there is no manager.
  if (ZmPopupManager* popups = services != nullptr ? services->GetToasterManager() : nullptr) {
    popups->ShowOrQueue(request);
  }
}

bool AppAlertHost::PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) {
  // The task may run after this host is gone, so it captures copies of the hooks, window handle
  // and suffix and builds a host of its own. Only the context is held by address and must outlive
  // the task.
  return PostGuiTask([context = &context_, tray = trayWindow_, hooks = hooks_, element, urlSuffix] {
    AppAlertHost host(*context, tray, hooks);
    ShowRemoteToasterTask(host, element, urlSuffix);
  });
}

void AppAlertHost::AskSslException(SslQuestion& question) {
  if (hooks_.askSslException) {
    hooks_.askSslException(question);
  }
}

void AppAlertHost::AskReboot(bool force) {
  if (hooks_.askReboot) {
    hooks_.askReboot(force);
  }
}

void AppAlertHost::RefreshRunningScan() {
  if (hooks_.refreshRunningScan) {
    // The task receives a copy of the hook and does not refer back to this host.
    PostGuiTask(hooks_.refreshRunningScan);
  }
}

void AppAlertHost::OpenSkipfastPage() {
  if (hooks_.openSkipfastPage) {
    PostGuiTask(hooks_.openSkipfastPage);
  }
}

void AppAlertHost::RefreshComponents() {
  if (hooks_.registerUiSession) {
    // The session is registered even when there is no core; only the refresh below depends on one.
    hooks_.registerUiSession();
  }
  if (IZemroCore* core = context_.Core()) {
    context_.Product().Refresh(*core);
  }
}
