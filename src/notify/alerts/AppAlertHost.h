#pragma once

// The alert handlers' host in the running program: the application's context and its tray window, whose
// private messages show the toasters, dialogs and message boxes.

#include <functional>
#include <string>

#include "crt/WinTypes.h"
#include "notify/alerts/AlertHost.h"

class ZmAppContext;

// What only the application object itself can do for the handlers; an empty hook does nothing (or answers
// false).
struct AppNotifyHooks {
  std::function<bool()> htmlReady;
  std::function<bool()> isScanRunning;
  std::function<void()> wakeUiExtensions;
  std::function<void()> reloadMainWindow;
  std::function<void(SslQuestion&)> askSslException;
  std::function<void(bool)> askReboot;
  std::function<void()> refreshRunningScan;
  std::function<void()> openSkipfastPage;
  std::function<void()> registerUiSession;
};

class AppAlertHost final : public AlertHost {
 public:
  // `trayWindow` null: the tray is not up, so nothing is shown.
  AppAlertHost(ZmAppContext& context, HWND trayWindow, AppNotifyHooks hooks = {})
      : context_(context), trayWindow_(trayWindow), hooks_(std::move(hooks)) {}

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
  bool HtmlReady() override;
  IZemroFirewall* Firewall() override;
  LRESULT SendToTray(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool PostToTray(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Broadcast(AppEvent event) override;
  bool IsPasswordProtected(UINT area) override;
  int SystemMessageBox(LPCWSTR text, UINT type) override;
  bool IsComponentInstalled(LPCWSTR component) override;
  bool IsScanRunning() override;
  void WakeUiExtensions() override;
  bool ConfirmInRemoteSession() override;
  void ReloadMainWindow() override;
  int BuildRemoteContentUrl(int32_t element, std::u16string& url) override;
  void ShowOrQueuePopup(const ZmPopupParams& request) override;
  bool PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) override;
  void AskSslException(SslQuestion& question) override;
  void AskReboot(bool force) override;
  void RefreshRunningScan() override;
  void OpenSkipfastPage() override;
  void RefreshComponents() override;

 private:
  LRESULT SendRecord(UINT message, const void* request);

  ZmAppContext& context_;
  HWND trayWindow_;
  AppNotifyHooks hooks_;
};
