#pragma once

// The software updater's host in the running program: the application's context, services and icons as they are;
// the reconnect timer on the tray window, the user's update rights, the program's message box over the main
// window, the application's template pool, the engine's automatic-update setting and the partner offer's rule, the
// language module's texts, and for the page's commands and update toaster the settings-password gate, the popup
// manager, the tray window and the usage tracking.

#include "tools/patchmgmt/PatchMgmtHost.h"

class ApplicationIcons;
class CSystemTray;
class PartnerOffers;
class UIApp;
class ZmAppContext;
class ZmAppServices;
class ZmPopupManager;
struct HtmlSetupState;

// Nonzero when the process token holds the local Administrators group, elevated or not (with `elevated` false),
// or is an elevated administrator's (with `elevated` true); 0 otherwise or when the token cannot be read.
DWORD GetAdminTokenState(bool elevated);

// The page's host is made of the application's context, services and icons as they are, and of these actions.
class AppPatchMgmtHost final : public patchmgmt::PatchMgmtActions, public patchmgmt::PatchMgmtHost {
 public:
  AppPatchMgmtHost(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray, ZmPopupManager& popups,
                   PartnerOffers& offers, const HtmlSetupState& html, const ApplicationIcons& icons);

  void StartReconnectTimer(UINT elapse) override;
  // An administrator, or a user whom User Account Control lets install system-wide updates.
  bool HasUpdateRights() override;
  int ShowMessage(UINT stringId, UINT type) override;
  bool PoolHtml(const char16_t* id, std::string& html) override;
  bool IsAutoUpdateOn() override;
  bool ShouldShowChromeOffer() override;
  std::u16string LoadText(UINT id) override;
  bool IsPasswordProtected(UINT area) override;
  bool AskSettingsPassword(UINT area) override;
  void AddPopupTimerCallback(std::function<void()> callback) override;
  std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() override;
  bool IsPopupOpen(int32_t ownerId) override;
  // Sent (message 0x83E9), so the popup is made on the tray window's thread while the request lives.
  void ShowToaster(ZmPopupMessageParams& request) override;
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override;

 private:
  UIApp& ui_;
  CSystemTray& tray_;
  ZmPopupManager& popups_;
  PartnerOffers& offers_;
  const HtmlSetupState& html_;
};
