/*
 * Passes the software updater's requests on to the program's own objects: engine settings, tray
 * window, popup manager, message box and usage tracking. The fields are references, so what is
 * handed to the constructor must outlive this object. Whatever needs the tray window does nothing
 * while that window does not exist, and an automatic-update setting that cannot be read counts as
 * off.
 */
#include "app/object/AppPatchMgmtHost.h"

#include <cstdint>
#include <string>

#include "app/object/ApplicationIcons.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/PartnerOffers.h"
#include "chest/ui/ElevatedAdmin.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "htmlui/resources/UIApp.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "notify/toasters/PopupWithChildFrameFactory.h"
#include "pages/LoadResString.h"
#include "settings/SettingsPasswordGate.h"
#include "tools/patchmgmt/PatchManagement.h"
#include "tools/patchmgmt/UpdateRights.h"
#include "win32/MessageQueue.h"

DWORD GetAdminTokenState(bool elevated) { return (elevated ? IsElevatedAdmin() : IsAdministratorsMember()) ? 1 : 0; }

// PatchMgmtActions is the first base, so it is already constructed when *this is handed to
// PatchMgmtHost as the actions; swapping the bases would pass on a part not yet built.
AppPatchMgmtHost::AppPatchMgmtHost(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray,
                                   ZmPopupManager& popups, PartnerOffers& offers, const HtmlSetupState& html,
                                   const ApplicationIcons& icons)
    : PatchMgmtHost{{context, services, icons, *this}, *this},
      ui_(ui),
      tray_(tray),
      popups_(popups),
      offers_(offers),
      html_(html) {}

// Asking again while the timer runs replaces it with the new interval, since window and timer id
// are the same.
void AppPatchMgmtHost::StartReconnectTimer(UINT elapse) {
  if (const HWND tray = tray_.GetSafeHwnd()) {
    SetTimer(tray, patchmgmt::kReconnectTimerId, elapse, &patchmgmt::ReconnectTimerProc);
  }
}

// Passing false asks for group membership, so an administrator who is not elevated passes too; the
// User Account Control question is asked only for other users.
bool AppPatchMgmtHost::HasUpdateRights() {
  return GetAdminTokenState(false) != 0 || patchmgmt::IsUacUpdateAllowed(services, context.Core());
}

int AppPatchMgmtHost::ShowMessage(UINT stringId, UINT type) {
  std::u16string text;
  LoadResString(text, stringId);
  return ZmHtmMessageBox(text.c_str(), type, 0, false, context.MainWindowHandle());
}

bool AppPatchMgmtHost::PoolHtml(const char16_t* id, std::string& html) { return html_.TemplateUtf8(id, html, false); }

// A nonzero result from the engine is a failed read and gives false; any nonzero value read counts
// as on.
bool AppPatchMgmtHost::IsAutoUpdateOn() {
  int32_t autoUpdate = 0;
  IZemroCore* core = context.Core();
  return core != nullptr && core->GetPropertyInt(settings_keys::kSoftwareHealthAutoUpdate, &autoUpdate) == 0 &&
         autoUpdate != 0;
}

bool AppPatchMgmtHost::ShouldShowChromeOffer() { return offers_.ShouldShowChromeOffer(); }

std::u16string AppPatchMgmtHost::LoadText(UINT id) {
  std::u16string text;
  LoadResString(text, id);
  return text;
}

bool AppPatchMgmtHost::IsPasswordProtected(UINT area) { return ::IsPasswordProtected(context, area); }

// Only a successful call that also left 1 in answer counts; starting from 0 makes an answer that
// was never written a refusal.
bool AppPatchMgmtHost::AskSettingsPassword(UINT area) {
  int32_t answer = 0;
  return ::AskSettingsPassword(context, &answer, area, false, false) == ERROR_SUCCESS && answer == 1;
}

void AppPatchMgmtHost::AddPopupTimerCallback(std::function<void()> callback) {
  popups_.AddPeriodicCallback(std::move(callback));
}

std::shared_ptr<ZmToasterFactory> AppPatchMgmtHost::PopupWithChildFrameFactory() {
  return GetPopupWithChildFrameFactory();
}

bool AppPatchMgmtHost::IsPopupOpen(int32_t ownerId) { return popups_.FindPopupByOwnerId(ownerId) != nullptr; }

void AppPatchMgmtHost::ShowToaster(ZmPopupMessageParams& request) {
  if (const HWND tray = tray_.GetSafeHwnd()) {
    SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
  }
}

void AppPatchMgmtHost::TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                                  const std::u16string& label) {
  ui_.TrackEvent(kind, category.c_str(), action.c_str(), label.c_str());
}
