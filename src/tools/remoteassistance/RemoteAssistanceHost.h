#pragma once

// What the remote-assistance behaviour asks of the application beyond its context: the program's message box,
// the tray window that carries the end-session hot key, the connection toasters, the user-interface thread's task
// queue, and the remote-control settings and start dialogs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "crt/WinTypes.h"

class ZmHtm_Dialog;
class ZmPopupMessageParams;

// The remote-control start dialog's states: connecting, and the two ends that tell the user.
enum class ControlDialogState { kStarting, kDenied, kTimedOut };

class RemoteAssistanceHost {
 public:
  virtual ~RemoteAssistanceHost() = default;

  // The program's message box without a count-down; a null parent is the desktop. The id of the button pressed.
  virtual int ShowMessage(const std::u16string& text, UINT type, HWND parent) = 0;
  // Null while the tray has no window.
  virtual HWND TrayWindow() = 0;
  // Shows or drops the toaster through the tray window, synchronously (any thread); false without a tray window.
  virtual bool ShowToaster(ZmPopupMessageParams& request) = 0;
  // The page pool's element of that id as HTML, empty when there is none.
  virtual std::u16string PoolText(const char16_t* id) = 0;
  // The window of the open popup whose request carries that owner, null when none (user-interface thread).
  virtual HWND FindPopup(int32_t ownerId) = 0;
  // Presses the "close" button of that owner's open popup (user-interface thread).
  virtual void ClosePopup(int32_t ownerId) = 0;
  // Runs the task later on the user-interface thread (any thread).
  virtual void PostGuiTask(std::function<void()> task) = 0;
  // The remote-control settings, modally: how the dialog ended (1 OK).
  virtual INT_PTR RunZrcSettingsDialog() = 0;
  // The remote-control start dialog for that workstation, in its starting state, without a window yet.
  virtual std::unique_ptr<ZmHtm_Dialog> MakeControlDialog(const std::u16string& workstation) = 0;
  // A new modeless start dialog in that state for that workstation, shown with the focus; it goes with its window
  // (user-interface thread).
  virtual void ShowControlDialog(ControlDialogState state, const std::u16string& workstation) = 0;
};
