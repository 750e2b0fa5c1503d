#pragma once

// Makes the user type a random five-character code before a whole partition is shredded. The dialog ends with
// IDOK also for a wrong code; the answer says whether the code was typed right.

#include <string>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

// Five characters of "0-9A-Z" from the program's one seeded generator.
std::u16string DrawShredCode();

class ZmDlg_ShredPartition : public ZmHtm_Dialog {
 public:
  // `answer` (may be null) gets 1 on OK when the typed code matches, ignoring case, else 0.
  ZmDlg_ShredPartition(CWnd* parent, int32_t* answer);

  // Draws the code, then runs the page "IDR_HTM_DIALOG_SHRED_PARTITION".
  INT_PTR DoModal() override;
  LRESULT OnDocumentComplete(UINT uid) override;
  void OnOK() override;
  const std::u16string& Code() const { return code_; }

 private:
  int32_t* answer_;
  std::u16string code_;
};
