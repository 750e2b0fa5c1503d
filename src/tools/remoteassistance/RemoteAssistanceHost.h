#pragma once

// What the remote-assistance behaviour asks of the application beyond its context: the program's message box,
// the tray window that carries the end-session hot key, the remote-control settings and start dialogs, and the record
// of the steps whose code comes with the session callbacks.

#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class ZmHtm_Dialog;

class RemoteAssistanceHost {
 public:
  virtual ~RemoteAssistanceHost() = default;

  // The program's message box without a count-down; a null parent is the desktop. The id of the button pressed.
  virtual int ShowMessage(const std::u16string& text, UINT type, HWND parent) = 0;
  // Null while the tray has no window.
  virtual HWND TrayWindow() = 0;
  // The remote-control settings, modally: how the dialog ended (1 OK).
  virtual INT_PTR RunZrcSettingsDialog() = 0;
  // The remote-control start dialog for that workstation, in its starting state, without a window yet.
  virtual std::unique_ptr<ZmHtm_Dialog> MakeControlDialog(const std::u16string& workstation) = 0;
  virtual void RecordPendingStep(std::string_view name) = 0;
};
