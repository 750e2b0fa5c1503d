#pragma once

// The dialog of the user who asks for help: it starts the request once its page is there, shows the progress
// until the ticket arrives, then the ticket, and the session's status log.

#include "tools/remoteassistance/RemoteAssistanceDialog.h"

class DialogRequest : public RemoteAssistanceDialog {
 public:
  using RemoteAssistanceDialog::RemoteAssistanceDialog;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The request's result is not needed: a refused start leaves the dialog open with its status.
  LRESULT OnDocumentComplete(UINT uid) override;

 protected:
  void RecordOpen(HWND window) override;

 private:
  void ShowTicket();
};
