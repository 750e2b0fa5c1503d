#pragma once

// The tray window's requests from the program's own threads that run something on the UI thread: a command
// text, the fix of what is unprotected, a language's resources, the settings-password gate, the consent
// question on the secure desktop, the remote-assistance viewer and an event of the engine's UI extensions.
// A record pointer is read only when the message came from a thread of this process.

#include "crt/WinTypes.h"
#include "notify/core/TrayRequestHost.h"

class TrayCommandSink;

class TrayProgramRequests {
 public:
  TrayProgramRequests(TrayCommandSink& sink, TrayRequestHost& host) : sink_(sink), host_(host) {}

  // lParam a wide command text: 1 when it ran, 0 for an empty or unreadable text.
  LRESULT RunCommandText(LPARAM text);
  LRESULT FixUnprotected();
  // 1 when the resources of the language were loaded, else 0.
  LRESULT LoadLanguage(LPARAM language);
  // lParam a TrayPasswordRequest: the gate's answer; 0 without a readable record or an answer cell.
  LRESULT AskSettingsPassword(LPARAM record);
  // lParam a ZmConsentRequest: the desktop call's answer; -1 for a record of another process.
  LRESULT AskConsent(LPARAM record);
  LRESULT StartRemoteAssistanceViewer();
  // wParam the event's record, lParam the poller as ZmPopupEventHandler: -1 when either cannot be read.
  LRESULT ShowUiExtensionEvent(WPARAM event, LPARAM handler);

 private:
  TrayCommandSink& sink_;
  TrayRequestHost& host_;
};
