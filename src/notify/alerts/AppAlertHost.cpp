#include "notify/alerts/AppAlertHost.h"

#include <array>

#include "app/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UIApp.h"
#include "htmlui/resources/UiResourceModules.h"
#include "modules/Modules.h"
#include "notify/TrayRequestRecords.h"
#include "notify/TrayWindowMessages.h"
#include "notify/ZmPopupManager.h"
#include "notify/ZmPopupMessageParams.h"
#include "settings/SettingsPasswordGate.h"
#include "suite/base/Base.h"
#include "win32/MessageQueue.h"

namespace {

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
  return services != nullptr && services->CallOptionalHandler2(id, html) ? html : std::u16string();
}

std::u16string AppAlertHost::String(UINT id) { return htmlui::LanguageString(id); }

std::u16string AppAlertHost::ShieldDisplayName(LPCWSTR shield) {
  const UINT id = basFriendlyShieldName(shield, 0, 0);
  std::array<char16_t, kLongestShieldName> name{};
  if (id == 0 || basGetString(id, name.data(), static_cast<int>(name.size())) <= 0) {
    return {};
  }
  return name.data();
}

DWORD AppAlertHost::BaseLanguage() { return basGetLanguage(kLanguageOfBase); }

std::u16string AppAlertHost::ModulePath() {
  std::array<char16_t, kLongestModulePath> path{};
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  return std::u16string(path.data(), length < path.size() ? length : 0);
}

LRESULT AppAlertHost::SendToTray(UINT message, const void* request) {
  return trayWindow_ != nullptr ? SendMessageW(trayWindow_, message, 0, reinterpret_cast<LPARAM>(request)) : 0;
}

LRESULT AppAlertHost::ShowToaster(const ZmPopupMessageParams& request) {
  return SendToTray(WM_ZM_SHOW_MESSAGE_POPUP, &request);
}

LRESULT AppAlertHost::ShowAlertDialog(const AlertDialogRequest& request) {
  TrayDialogRequest dialog;
  dialog.kind = kTrayDialogAlert;
  dialog.page = request.page;
  dialog.modal = 1;
  dialog.first = request.alertKind;
  dialog.second = reinterpret_cast<INT_PTR>(request.answer);
  dialog.third = reinterpret_cast<INT_PTR>(request.texts);
  return SendToTray(kTrayShowDialog, &dialog);
}

LRESULT AppAlertHost::ShowMessageBox(const MessageBoxRequest& request) {
  return SendToTray(kTrayShowMessageBox, &request);
}

void AppAlertHost::TrackPopup(LPCWSTR label) {
  if (UIApp* app = UIApp::Current()) {
    app->TrackEvent(0, u"popup", label, u"");
  }
}

int32_t AppAlertHost::AskSettingsPassword(UINT area) {
  int32_t result = 0;
  ::AskSettingsPassword(&result, area, true, false);
  return result;
}

bool AppAlertHost::PostGuiTask(std::function<void()> task) {
  return ::PostGuiTask(context_.Tasks(), trayWindow_, std::move(task)) != FALSE;
}

ZmToasterManager* AppAlertHost::Toasters() {
  ZmAppServices* services = GetZmAppServices();
  return services != nullptr ? services->GetToasterManager() : nullptr;
}
