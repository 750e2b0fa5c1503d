#pragma once

// Dialogs. A template is only an id here: the dialog's window is an empty window of the system dialog
// class. DoModal runs a nested loop with the owner disabled and answers what EndDialog gave.

#include "mfc/CWnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  virtual INT_PTR DoModal();
  // Modeless: the window is made, initialised and shown; the caller keeps the object alive.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // Ends a modal loop with `result` (also from inside a handler), or hides a modeless dialog.
  void EndDialog(int result);

  BOOL PreTranslateMessage(MSG* message) override;

  // The loop DoModal runs; answers the result given to EndDialog, or -1 when WM_QUIT ended it.
  int RunModalLoop();
  BOOL ContinueModal() const { return continueModal_; }
  void EndModalLoop(int result);

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  // A dialog is made from its template only; the window overloads stay out of reach, as at home.
  using CWnd::Create;
  BOOL CreateDialogWindow(HWND owner, bool visible);
  // False when WM_QUIT arrived (its code in `quitCode`).
  bool PumpModalMessage(MSG& message, int& quitCode);
  HWND ModalOwner() const;

  bool modal_ = false;
  bool continueModal_ = false;
  int modalResult_ = -1;
};
