#pragma once

// The language set-up dialog: the languages of the settings page's last fill with a box each, ticked when
// installed. The current language is never offered, so it cannot be removed. OK marks the shared list with
// the choice; the installation reads it afterwards.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmAppContext;

class ZmDlg_LangSetup : public ZmHtm_Dialog {
 public:
  // The current language is the engine's setting, read through `application`.
  ZmDlg_LangSetup(ZmAppContext& application, CWnd* parent);

  INT_PTR DoModal() override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnOK() override;

 private:
  void OfferLanguages();
  void MarkChoice();

  ZmAppContext& application_;
};
