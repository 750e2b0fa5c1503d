#pragma once

// The language set-up dialog: the languages of the settings page's last fill with a box each, ticked when
// installed. The current language is never offered, so it cannot be removed. OK marks the shared list with
// the choice; the installation reads it afterwards.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmDlg_LangSetup : public ZmHtm_Dialog {
 public:
  explicit ZmDlg_LangSetup(CWnd* parent);

  INT_PTR DoModal() override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnOK() override;

 private:
  void OfferLanguages();
  void MarkChoice();
};
