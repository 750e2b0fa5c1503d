#pragma once

// What every family of alert handlers needs of the running application: its context (the engine, the utility
// object, the broadcast), the texts of the language module and the page pool, and the tray window, which shows their
// toasters, dialogs and message boxes and takes their requests. The handlers run on an engine thread and reach windows
// only through the tray window.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "notify/core/UsageTracker.h"

class ZmAppContext;
class ZmPopupMessageParams;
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

class AlertTray {
 public:
  virtual ~AlertTray() = default;

  // The application's own context, whose engine is null while it is not connected.
  virtual ZmAppContext& Context() = 0;
  // False until the tray window can take requests.
  virtual bool TrayReady() = 0;
  // The page pool's element of that id; empty when there is none.
  virtual std::u16string PoolText(const char16_t* id) = 0;
  // A string of the language module; empty when it is missing.
  virtual std::u16string String(UINT id) = 0;

  // Sent and served before these answer, so the records may live on the caller's stack; 0 while the tray is not
  // up.
  virtual LRESULT ShowToaster(const ZmPopupMessageParams& request) = 0;
  virtual LRESULT ShowAlertDialog(const AlertDialogRequest& request) = 0;
  virtual LRESULT ShowMessageBox(const MessageBoxRequest& request) = 0;
  virtual LRESULT SendToTray(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // False when it could not be posted; what the message carries then stays the caller's.
  virtual bool PostToTray(UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // Where the popups' tracking labels go (category "popup").
  virtual UsageTracker& Tracker() = 0;
};

// Reports a popup's tracking label, as the action of category "popup".
inline void TrackPopup(AlertTray& tray, LPCWSTR label) { tray.Tracker().TrackEvent(0, u"popup", label, u""); }
