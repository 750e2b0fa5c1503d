/*
 * Declares the object through which the tray reaches the rest of the program, both to have things
 * done and to ask for texts, icons and engine interfaces. It implements the tray's sink interface
 * and is nested in Zm5_App, so it may use the application's private members directly. Its own
 * state is a reference to the application and the tooltip window, and the members defined in
 * Zm5_AppTrayCommands.cpp mostly forward to the application or to free functions.
 */
#pragma once

#include <memory>
#include <string>

#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"
#include "notify/toasters/ZmSystemTrayTooltip.h"

// What the tray's commands do: queued commands run as page commands; the rest is recorded until their handlers
// come.
class Zm5_App::TrayCommands final : public TrayCommandSink {
 public:
  // The tooltip is built from the same application, so the application must outlive this object.
  explicit TrayCommands(Zm5_App& app) : app_(app), tooltip_(app) {}
  void RunTrayCommand(const std::u16string& command, WPARAM wParam) override;
  void OpenMainWindow() override;
  void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) override;
  void StartBrowser() override;
  bool ReloadTheme() override;
  IZemroCore* EngineCore() override;
  HICON LoadTrayIcon(UINT id) override;
  std::u16string LoadTrayText(UINT id) override;
  std::u16string FormatTrayText(UINT id, int32_t value) override;
  HMENU LoadTrayMenu() override;
  IZemroFirewall* EngineFirewall() override;
  bool IsFirewallInstalled() override;
  int32_t QueryUpdateStatus() override;
  bool HasLastPopup() override;
  bool IsPresentationOrFullscreen() override;
  void ReloadVorarResources() override;
  void RefreshLocalizedLogo() override;
  void StartSequenceStep(int32_t id, HWND window) override;
  void OnRemoteAssistanceEvent(LPARAM value) override;
  int32_t RemoteAssistanceSessionValue() override;
  void SwitchBackFromSecureDesktop() override;
  notify::SecureDesktopHost* SecureDesktop() override;
  void ActivateMainWindow() override;
  void ShowTrayTooltip(POINT at) override;
  void CloseTrayTooltip() override;
  void StopAllProviders(DWORD duration, bool permanent) override;
  void SetSilentMode(bool on, bool askPassword, bool store) override;
  // Menu commands, copy-data requests and explorer scans (Zm5_AppTrayCommands.cpp).
  bool RunTrayCommandOn(const std::u16string& command, HWND window) override;
  // Returns the message box's answer unchanged.
  int ShowTrayMessageBox(const std::u16string& text, UINT type, HWND owner) override;
  // The value is escaped before it is put into the language string, so callers pass it raw;
  // escaping it beforehand would show the escapes to the user.
  std::u16string FormatTrayTextWith(UINT id, const std::u16string& outsideValue) override;
  // Only outsideValue is escaped; ownValue must be text of the program's own. The result is empty
  // when the pool has no template for the key.
  std::u16string FormatPoolTextWith(const char16_t* key, const std::u16string& outsideValue,
                                    const std::u16string& ownValue) override;
  // The text holds both the message for the code and the code's number.
  std::u16string FormatTrayError(UINT id, DWORD code) override;
  bool PassSettingsPassword(int32_t area) override;
  void TrackUsageEvent(const std::u16string& category, const std::u16string& action,
                       const std::u16string& label) override;
  void OpenSettingsPage(const std::u16string& page) override;
  void RunAuthorizationDialog() override;
  void ShowLastPopupAgain() override;
  void ImportSettingsFile(const std::u16string& path) override;
  IZemroLog* EngineLog() override;
  void RegisterUiScanTask(const std::u16string& taskGuid) override;
  // The caller keeps the pointer and must keep it alive during the call.
  void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window) override;

 private:
  // Not owned.
  Zm5_App& app_;
  // One window at a time; a closed one is made again at the next open.
  ZmSystemTrayTooltip tooltip_;
};
