/*
 * Copies values between a dialog's controls and its variables, in the direction m_bSaveAndValidate
 * gives. UpdateData builds the exchange and runs DoDataExchange, whose override calls the DDX_ and
 * DDV_ functions. A failed lookup or check throws through that override, and UpdateData turns the
 * exception into FALSE.
 */
#include "mfc/CDataExchange.h"

#include "comctl/Button.h"
#include "comctl/Edit.h"
#include "crt/Format.h"
#include "mfc/CWinApp.h"

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  // lastControl_ still names the previous control here, so a failed lookup during a save moves the
  // focus there.
  if (control == nullptr) {
    Fail();
  }
  lastControl_ = control;
  lastWasEdit_ = false;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  // Must follow PrepareCtrl, which clears the flag.
  lastWasEdit_ = true;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && lastControl_ != nullptr) {
    ::SetFocus(lastControl_);
    if (lastWasEdit_) {
      ::SendMessageW(lastControl_, EM_SETSEL, 0, -1);
    }
  }
  throw CDataExchangeFailure{};
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (const CDataExchangeFailure&) {
    // Variables stored before the failure keep their new values; nothing is rolled back.
    return FALSE;
  }
  return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // A control already attached is skipped, so repeated UpdateData calls subclass it once.
  if (control.m_hWnd == nullptr && !control.SubclassWindow(exchange->PrepareCtrl(id))) {
    exchange->Fail();
  }
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
  HWND control = exchange->PrepareEditCtrl(id);
  CWnd* window = CWnd::FromHandle(control);
  if (exchange->m_bSaveAndValidate) {
    window->GetWindowText(value);
  } else {
    window->SetWindowText(value);
  }
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = exchange->PrepareCtrl(id);
  if (exchange->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageW(control, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

void DDV_MaxChars(CDataExchange* exchange, const CString& value, int count) {
  if (!exchange->m_bSaveAndValidate) {
    // The check follows the exchange of the edit control it limits.
    if (HWND edit = exchange->LastEditControl()) {
      ::SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(count), 0);
    }
    return;
  }
  // With a count of 5, five characters pass and six fail.
  if (value.GetLength() > count) {
    AfxMessageBox(crt::FormatW(u"Enter no more than %d characters.", count).c_str(), MB_ICONEXCLAMATION);
    exchange->Fail();
  }
}
