#pragma once

// The alert handlers' host in the running program: the application's context and its tray window, whose
// private messages show the toasters, dialogs and message boxes.

#include "crt/WinTypes.h"
#include "notify/alerts/AlertHost.h"

class ZmAppContext;

class AppAlertHost final : public AlertHost {
 public:
  // `trayWindow` null: the tray is not up, so nothing is shown.
  AppAlertHost(ZmAppContext& context, HWND trayWindow) : context_(context), trayWindow_(trayWindow) {}

  IZemroCore* Core() override;
  CZemroUtil& Util() override;
  bool TrayReady() override { return trayWindow_ != nullptr; }
  std::u16string PoolText(const char16_t* id) override;
  std::u16string String(UINT id) override;
  std::u16string ShieldDisplayName(LPCWSTR shield) override;
  DWORD BaseLanguage() override;
  std::u16string ModulePath() override;
  LRESULT ShowToaster(const ZmPopupMessageParams& request) override;
  LRESULT ShowAlertDialog(const AlertDialogRequest& request) override;
  LRESULT ShowMessageBox(const MessageBoxRequest& request) override;
  void TrackPopup(LPCWSTR label) override;
  int32_t AskSettingsPassword(UINT area) override;
  bool PostGuiTask(std::function<void()> task) override;
  ZmToasterManager* Toasters() override;

 private:
  LRESULT SendToTray(UINT message, const void* request);

  ZmAppContext& context_;
  HWND trayWindow_;
};
