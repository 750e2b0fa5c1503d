#pragma once

// Dialog data exchange: a window's DoDataExchange names its controls and the members they show; UpdateData
// runs it in one direction. A failed check (DDV_) tells the user, puts the focus on the control at fault
// and ends the exchange, which then answers false.

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control with the id, remembered as the one a later check refers to; fails the exchange when the
  // dialog has no such control.
  HWND PrepareCtrl(int id);
  // As PrepareCtrl, for an edit control: a failed check then also selects its text.
  HWND PrepareEditCtrl(int id);
  // Ends the exchange as failed; while saving, the focus goes to the last prepared control first.
  [[noreturn]] void Fail();
  // The edit control last prepared, when the last control prepared was one.
  HWND LastEditControl() const { return lastWasEdit_ ? lastControl_ : nullptr; }

 private:
  HWND lastControl_ = nullptr;
  bool lastWasEdit_ = false;
};

// Thrown by CDataExchange::Fail and caught by UpdateData; it never leaves UpdateData.
struct CDataExchangeFailure {};

// Attaches the object to the dialog's control the first time (it then gets the control's messages).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_Text(CDataExchange* exchange, int id, CString& value);
// BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* exchange, int id, int& value);
// Saving: more than `count` characters fail with a message. Loading: the edit control takes no more.
void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count);
