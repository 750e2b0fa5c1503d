#pragma once

// The tray window's dialog requests: a dialog by kind on a page, a count-down dialog on an HTML text, and the
// browser clean-up settings, of which one is open at a time. The dialogs run modally inside the handler, so
// the tray's message loop keeps serving while one is open.

#include "crt/WinTypes.h"
#include "notify/core/TrayRequestHost.h"

class TrayDialogRequests {
 public:
  explicit TrayDialogRequests(TrayRequestHost& host) : host_(host) {}

  // lParam a TrayDialogRequest. The dialog's result when modal, its window when modeless; 0 for a request that
  // cannot be read or names no dialog or page.
  LRESULT RunDialog(LPARAM record);
  // wParam a CountDownDialogRequest, freed here as its flags say. -1 for a record that cannot be read.
  LRESULT RunCountDownDialog(WPARAM record);
  // lParam a MessageBoxRequest. The box's answer; 0 for a request that cannot be read.
  LRESULT ShowMessageBox(LPARAM record);
  // lParam an AlertDialogRequest, a FirewallQuestionRequest or a NetworkDetectedRequest: the dialog runs modally
  // on its page; -1 for a record that cannot be read.
  LRESULT RunAlertDialog(LPARAM record);
  LRESULT RunFirewallQuestion(LPARAM record);
  LRESULT RunNetworkDetected(LPARAM record);
  // 1 when the dialog ended with 1, else 0.
  LRESULT RunScreenSaverSettings();
  // While the dialog is open a further request only brings it to the foreground.
  LRESULT RunBrowserCleanupSettings();

 private:
  TrayRequestHost& host_;
  // The handlers run on the tray's thread only; a re-entered request comes from inside the open dialog's loop.
  bool cleanupSettingsRunning_ = false;
  HWND openCleanupSettings_ = nullptr;
};
