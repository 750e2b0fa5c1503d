#include "app/object/AppPatchMgmtHost.h"

#include <cstdint>
#include <string>

#include "app/object/Zm5_App.h"
#include "chest/ui/ElevatedAdmin.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "pages/LoadResString.h"
#include "settings/SettingsPasswordGate.h"
#include "suite/util/CZemroUtil.h"
#include "tools/patchmgmt/PatchManagement.h"
#include "tools/patchmgmt/UpdateRights.h"
#include "win32/MessageQueue.h"

DWORD GetAdminTokenState(bool elevated) { return (elevated ? IsElevatedAdmin() : IsAdministratorsMember()) ? 1 : 0; }

void AppPatchMgmtHost::Broadcast(AppEvent event) { app_.BroadcastNotification(event, 0); }

void AppPatchMgmtHost::StartReconnectTimer(UINT elapse) {
  if (const HWND tray = app_.TrayIcon().GetSafeHwnd()) {
    SetTimer(tray, patchmgmt::kReconnectTimerId, elapse, &patchmgmt::ReconnectTimerProc);
  }
}

bool AppPatchMgmtHost::HasUpdateRights() {
  return GetAdminTokenState(false) != 0 || patchmgmt::IsUacUpdateAllowed(app_, app_.Core());
}

int AppPatchMgmtHost::ShowMessage(UINT stringId, UINT type) {
  std::u16string text;
  LoadResString(text, stringId);
  return ZmHtmMessageBox(text.c_str(), type, 0, false, app_.MainWindowHandle());
}

bool AppPatchMgmtHost::PoolHtml(const char16_t* id, std::string& html) {
  return app_.CallOptionalHandler3(id, html, false);
}

bool AppPatchMgmtHost::IsAutoUpdateOn() {
  int32_t autoUpdate = 0;
  IZemroCore* core = app_.Core();
  return core != nullptr && core->GetPropertyInt(settings_keys::kSoftwareHealthAutoUpdate, &autoUpdate) == 0 &&
         autoUpdate != 0;
}

bool AppPatchMgmtHost::ShouldShowChromeOffer() { return app_.ShouldShowChromeOffer(); }

htmlui::GlobalBehavior* AppPatchMgmtHost::FindBehavior(const char* name) { return app_.FindBehavior(name); }

std::u16string AppPatchMgmtHost::LoadText(UINT id) {
  std::u16string text;
  LoadResString(text, id);
  return text;
}

HICON AppPatchMgmtHost::ApplicationIcon(WPARAM size) { return app_.ApplicationIcon(size); }

IZemroCore* AppPatchMgmtHost::Core() { return app_.Core(); }

bool AppPatchMgmtHost::IsFullscreenAppRunning() { return app_.Util().IsFullscreenAppRunning() != FALSE; }

bool AppPatchMgmtHost::IsPasswordProtected(UINT area) { return ::IsPasswordProtected(app_, area); }

bool AppPatchMgmtHost::AskSettingsPassword(UINT area) {
  int32_t answer = 0;
  return ::AskSettingsPassword(app_, &answer, area, false, false) == ERROR_SUCCESS && answer == 1;
}

void AppPatchMgmtHost::AddPopupTimerCallback(std::function<void()> callback) {
  if (ZmPopupManager* popups = app_.GetToasterManager()) {
    popups->AddPeriodicCallback(std::move(callback));
  }
}

std::shared_ptr<ZmToasterFactory> AppPatchMgmtHost::PopupWithChildFrameFactory() {
  return GetPopupWithChildFrameFactory();
}

bool AppPatchMgmtHost::IsPopupOpen(int32_t ownerId) {
  ZmPopupManager* popups = app_.GetToasterManager();
  return popups != nullptr && popups->FindPopupByOwnerId(ownerId) != nullptr;
}

void AppPatchMgmtHost::ShowToaster(ZmPopupMessageParams& request) {
  if (const HWND tray = app_.TrayIcon().GetSafeHwnd()) {
    SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  }
}

void AppPatchMgmtHost::TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                                  const std::u16string& label) {
  app_.TrackEvent(kind, category.c_str(), action.c_str(), label.c_str());
}

HWND AppPatchMgmtHost::MainWindow() { return app_.MainWindowHandle(); }
