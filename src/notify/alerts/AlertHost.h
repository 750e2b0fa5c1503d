#pragma once

// What the alert handlers need of the running application: the engine, the texts of the language and base
// modules, the page pool, and the tray window's requests. The handlers run on an engine thread and reach
// windows only through the requests this hands to the tray window.

#include <cstdint>
#include <functional>
#include <string>

#include "crt/WinTypes.h"

class CZemroUtil;
class IZemroCore;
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
};
