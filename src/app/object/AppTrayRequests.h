#pragma once

// The running application's side of the tray window's popup and dialog requests: the remote toasters' factories
// and the usage tracking; dialogs are made by kind and run here on the tray's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/object/AppVisitorDigestHost.h"
#include "crt/WinTypes.h"
#include "notify/core/PopupSink.h"
#include "notify/core/TrayRequestHost.h"

class FrameHost;
class LanguageSwitch;
class UIApp;
class Zm5_MainWnd;
class ZmAppContext;
class ZmAppServices;

class AppTrayRequests final : public TrayRequestHost {
 public:
  // `popups` shows the UI-extension host's events; `frames` is handed to the settings dialogs it runs;
  // `mainWindow` is the application's main window object, made after this and gone before it.
  AppTrayRequests(ZmAppContext& context, ZmAppServices& services, UIApp& ui, LanguageSwitch& languages,
                  const std::unique_ptr<Zm5_MainWnd>& mainWindow, PopupSink& popups, FrameHost& frames)
      : context_(context),
        services_(services),
        ui_(ui),
        languages_(languages),
        mainWindow_(mainWindow),
        popups_(popups),
        frames_(frames) {}

  UsageTracker& Tracker() override;
  // Kinds 3 and 19 have toasters of their own; the others show as child-frame popups.
  std::shared_ptr<ZmToasterFactory> RemoteToasterFactory(int32_t remoteKind) override;
  LRESULT RunRequestedDialog(const TrayDialogRequest& request) override;
  int32_t RunCountDownDialog(const std::u16string& html, int32_t dialogId, int32_t countDownButton,
                             int32_t countDownSeconds, std::u16string& resultText) override;
  void RunBrowserCleanupSettings(const std::function<void(HWND)>& opened) override;
  LRESULT ShowRequestedMessageBox(const MessageBoxRequest& request) override;
  bool RunScreenSaverSettings() override;
  LRESULT AskSettingsPassword(int32_t& answer, int32_t area, bool remember, bool quiet) override;
  LRESULT AskConsentOnSecureDesktop(ZmConsentRequest* request) override;
  // The viewer's context comes with the remote-assistance behaviour's session: until then a found entry is
  // recorded, not called, and the answer is 0.
  LRESULT StartRemoteAssistanceViewer() override;
  // Recorded until the poller shows its events.
  LRESULT ShowUiExtensionEvent(const void* event, ZmPopupEventHandler& handler) override;
  void RefreshProductState() override;
  int32_t UiLanguage() override;
  void SetUiLanguage(int32_t language) override;
  bool LoadLanguageResources(int32_t language) override;
  MainWindowState MainWindow() override;
  void ReloadMainWindow(bool now) override;

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  UIApp& ui_;
  LanguageSwitch& languages_;
  const std::unique_ptr<Zm5_MainWnd>& mainWindow_;
  PopupSink& popups_;
  FrameHost& frames_;
  // The remote toasters' visitor ids.
  AppVisitorDigestHost visitorDigests_;
};
