#pragma once

// What the alert handlers need of the running application: the engine, the texts of the language and base
// modules, the page pool, and the tray window's requests. The handlers run on an engine thread and reach
// windows only through the requests this hands to the tray window.

#include <cstdint>
#include <functional>
#include <string>

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"

class CZemroUtil;
class IZemroCore;
class IZemroFirewall;
class ZmPopupParams;
class ZmPopupMessageParams;
class ZmToasterManager;
struct AlertTexts;

// An alert dialog the tray window runs modally (kind 2); its answer is the dialog's result.
struct AlertDialogRequest {
  LPCWSTR page = nullptr;
  int32_t alertKind = 0;
  // The engine's record or the caller's answer cell, by the alert kind.
  void* answer = nullptr;
  const AlertTexts* texts = nullptr;
};

// The web shield's question about a certificate with problems: the engine's values in its order and the
// problems text; the dialog fills the answer (1 accept) and remember (non-zero: keep the decision).
struct SslQuestion {
  DWORD value1 = 0;
  DWORD value2 = 0;
  DWORD value3 = 0;
  DWORD value4 = 0;
  DWORD value5 = 0;
  DWORD value7 = 0;
  std::u16string problems{};
  int32_t answer = 0;
  int32_t remember = 0;
};

// What a host without the remote-content service answers for an address.
inline constexpr int kNoRemoteContentUrl = 1610;

// A message box the tray window shows; with the count-down on, it counts down on its count-down button.
struct MessageBoxRequest {
  LPCWSTR text = nullptr;
  UINT type = 0;
  UINT countDownButton = 0;
  BYTE countDown = 0;
  HWND owner = nullptr;
};

class AlertHost {
 public:
  virtual ~AlertHost() = default;

  // Null while the engine is not connected.
  virtual IZemroCore* Core() = 0;
  virtual CZemroUtil& Util() = 0;
  // False until the tray window can take requests.
  virtual bool TrayReady() = 0;
  // The page pool's element of that id; empty when there is none.
  virtual std::u16string PoolText(const char16_t* id) = 0;
  // A string of the language module; empty when it is missing.
  virtual std::u16string String(UINT id) = 0;
  // The base library's display name of a shield; empty when it has none.
  virtual std::u16string ShieldDisplayName(LPCWSTR shield) = 0;
  // The base library's language (1033 for English).
  virtual DWORD BaseLanguage() = 0;
  virtual std::u16string ModulePath() = 0;

  // Sent and served before these answer, so the records may live on the caller's stack.
  virtual LRESULT ShowToaster(const ZmPopupMessageParams& request) = 0;
  virtual LRESULT ShowAlertDialog(const AlertDialogRequest& request) = 0;
  virtual LRESULT ShowMessageBox(const MessageBoxRequest& request) = 0;

  // Reports a popup's tracking label (category "popup").
  virtual void TrackPopup(LPCWSTR label) = 0;
  // The settings-password gate for that area: 1 when the user may go on.
  virtual int32_t AskSettingsPassword(UINT area) = 0;
  // Runs the task on the user-interface thread; false when it cannot be posted.
  virtual bool PostGuiTask(std::function<void()> task) = 0;
  // The application's toasters, which only the user-interface thread may walk; null without them.
  virtual ZmToasterManager* Toasters() = 0;

  // What the update, authorization, SSL, firewall and remote-content handlers need besides. A host made for the
  // threat and sandbox handlers alone shows, asks and changes nothing here: it refuses and answers "none".
  virtual bool HtmlReady() { return false; }
  // Null without the firewall.
  virtual IZemroFirewall* Firewall() { return nullptr; }
  // Sent to the tray window and served before it answers, so records may live on the caller's stack; 0 while
  // the tray is not up.
  virtual LRESULT SendToTray(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
  // False when it could not be posted; what the message carries then stays the caller's.
  virtual bool PostToTray(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  // The event to every page and the tray window.
  virtual void Broadcast(AppEvent /*event*/) {}
  virtual bool IsPasswordProtected(UINT /*area*/) { return false; }
  // The system's own message box, for when the program's cannot be shown yet.
  virtual int SystemMessageBox(LPCWSTR /*text*/, UINT /*type*/) { return 0; }
  virtual bool IsComponentInstalled(LPCWSTR /*component*/) { return false; }
  virtual bool IsScanRunning() { return false; }
  // The UI-extension poller looks for events at once.
  virtual void WakeUiExtensions() {}
  // True unless a remote terminal session's user refuses; owned by the tray window.
  virtual bool ConfirmInRemoteSession() { return false; }
  // The main window reloads its page, when there is one.
  virtual void ReloadMainWindow() {}
  // The remote-content service's address of the element; 0 when built, else the builder's error.
  virtual int BuildRemoteContentUrl(int32_t /*element*/, std::u16string& /*url*/) { return kNoRemoteContentUrl; }
  // On the user-interface thread only.
  virtual void ShowOrQueuePopup(const ZmPopupParams& /*request*/) {}
  // Shows the element's remote toaster later on the user-interface thread, with a host of its own there.
  virtual bool PostRemoteToasterTask(int32_t /*element*/, const std::u16string& /*urlSuffix*/) { return false; }
  // The certificate dialog (alert kind 8) on the SSL exception page, modally through the tray window.
  virtual void AskSslException(SslQuestion& /*question*/) {}
  // Once the application is up and no reboot question is open, asks about the reboot the engine wants.
  virtual void AskReboot(bool /*force*/) {}
  // On the user-interface thread: the running-scan tracker looks again.
  virtual void RefreshRunningScan() {}
  // On the user-interface thread: the clean-up service's restart is offered where the user will see it.
  virtual void OpenSkipfastPage() {}
  // Tells the engine again which session it serves and reads the installed components anew.
  virtual void RefreshComponents() {}
};
