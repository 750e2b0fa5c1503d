#pragma once

// The software updater's host in the running program: the application's broadcast, the reconnect timer on the
// tray window, the user's update rights, the program's message box over the main window, the application's
// template pool, the engine's automatic-update setting and the partner offer's rule; for the update dialog the
// application's behaviours, texts and icons; for the page's commands and update toaster the engine, the utility
// object's full-screen check, the settings-password gate, the popup manager, the tray window, the usage tracking
// and the main window.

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

class AppPatchMgmtHost final : public patchmgmt::PatchMgmtHost {
 public:
  AppPatchMgmtHost(ZmAppContext& context, ZmAppServices& services, UIApp& ui, CSystemTray& tray, ZmPopupManager& popups,
                   PartnerOffers& offers, const HtmlSetupState& html, const ApplicationIcons& icons)
      : context_(context),
        services_(services),
        ui_(ui),
        tray_(tray),
        popups_(popups),
        offers_(offers),
        html_(html),
        icons_(icons) {}

  void Broadcast(AppEvent event) override;
  void StartReconnectTimer(UINT elapse) override;
  // An administrator, or a user whom User Account Control lets install system-wide updates.
  bool HasUpdateRights() override;
  int ShowMessage(UINT stringId, UINT type) override;
  bool PoolHtml(const char16_t* id, std::string& html) override;
  bool IsAutoUpdateOn() override;
  bool ShouldShowChromeOffer() override;
  htmlui::GlobalBehavior* FindBehavior(const char* name) override;
  std::u16string LoadText(UINT id) override;
  HICON ApplicationIcon(WPARAM size) override;
  IZemroCore* Core() override;
  bool IsFullscreenAppRunning() override;
  bool IsPasswordProtected(UINT area) override;
  bool AskSettingsPassword(UINT area) override;
  void AddPopupTimerCallback(std::function<void()> callback) override;
  std::shared_ptr<ZmToasterFactory> PopupWithChildFrameFactory() override;
  bool IsPopupOpen(int32_t ownerId) override;
  // Sent (message 0x83E9), so the popup is made on the tray window's thread while the request lives.
  void ShowToaster(ZmPopupMessageParams& request) override;
  void TrackEvent(int32_t kind, const std::u16string& category, const std::u16string& action,
                  const std::u16string& label) override;
  HWND MainWindow() override;

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  UIApp& ui_;
  CSystemTray& tray_;
  ZmPopupManager& popups_;
  PartnerOffers& offers_;
  const HtmlSetupState& html_;
  const ApplicationIcons& icons_;
};
