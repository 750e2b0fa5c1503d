#pragma once

// The remote-assistance behaviour's host in the running program: the program's message box, the tray window,
// the connection toasters through the tray and its popup manager, the task queue, the remote-control settings and
// start dialogs, and the record of the steps still to come.

#include "tools/remoteassistance/RemoteAssistanceHost.h"

class AppFrameHost;
class CSystemTray;
class ZmPopupManager;
struct HtmlSetupState;

class AppRemoteAssistanceHost final : public RemoteAssistanceHost {
 public:
  AppRemoteAssistanceHost(CSystemTray& tray, ZmPopupManager& popups, const HtmlSetupState& html, AppFrameHost& frames)
      : tray_(tray), popups_(popups), html_(html), frames_(frames) {}

  int ShowMessage(const std::u16string& text, UINT type, HWND parent) override;
  HWND TrayWindow() override;
  bool ShowToaster(ZmPopupMessageParams& request) override;
  std::u16string PoolText(const char16_t* id) override;
  HWND FindPopup(int32_t ownerId) override;
  void ClosePopup(int32_t ownerId) override;
  void PostGuiTask(std::function<void()> task) override;
  INT_PTR RunZrcSettingsDialog() override;
  std::unique_ptr<ZmHtm_Dialog> MakeControlDialog(const std::u16string& workstation) override;
  void ShowControlDialog(ControlDialogState state, const std::u16string& workstation) override;

 private:
  CSystemTray& tray_;
  ZmPopupManager& popups_;
  const HtmlSetupState& html_;
  AppFrameHost& frames_;
};
