#pragma once

// The consent dialog: a yes/no question, or the settings-password prompt, that answers "no" by itself after
// a minute of counting down on its "no" button. It writes its answer into the request it was made for.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgCountDown.h"
#include "settings/ZmConsentRequest.h"

class ZmDlg_Consent : public ZmHtm_DlgCountDown {
 public:
  // Clears the request's answer.
  explicit ZmDlg_Consent(ZmConsentRequest& request);

  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 private:
  void ShowQuestion();
  // Yes, unless the page asks for a password the engine does not accept.
  int32_t AnswerForYes();

  ZmConsentRequest& request_;
};

// Shows the dialog for the request (a ZmConsentRequest) modally and answers once it has ended: 0, 87 without a
// request, 8 when memory ran out. The request's answer stays "no" on failure. Run through CallOnSecureDesktop.
DWORD ConsentDialogCallback(void* request);
