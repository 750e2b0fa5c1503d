#pragma once

// What the request and provide dialogs of a remote-assistance session share: the behaviour's messages about the
// status log, the end of the session and the close, and cancelling or closing, which ends the session once. Each
// keeps its window on the behaviour as the open dialog of its kind while the window lives, so the library's
// reports post to a window that exists.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmBehav_RemoteAssistance;

class RemoteAssistanceDialog : public ZmHtm_Dialog {
 public:
  static constexpr UINT kWindowFlags = 0x83;

  explicit RemoteAssistanceDialog(ZmBehav_RemoteAssistance& owner);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Esc and the window's close: the session ends, then the dialog as any dialog.
  void OnCancel() override;
  void OnCommandCancel(ZmHtm_Command& command) override;
  void OnCommandClose(ZmHtm_Command& command) override;
  // "cancel" and "close"; no other command.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  bool finished = false;

 protected:
  ZmBehav_RemoteAssistance& owner;

  // Keeps `window` (null: none) as the open dialog of this kind.
  virtual void RecordOpen(HWND window) = 0;
  // The window is there and recorded, its page not yet loaded.
  virtual void OnWindowMade() {}
  void ShowStatusLog();
  void RedrawNow();

 private:
  void EndSession();
};
