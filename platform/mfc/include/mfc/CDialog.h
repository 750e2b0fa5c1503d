#pragma once

// Dialogs. The template is found by its id among the templates registered for the resource module, then
// for the instance (comctl/DialogTemplates.h): the frame gets its style, size and font, WM_SETFONT, then
// the controls, then WM_INITDIALOG. An id without a template gives an empty window of the system dialog
// class. DoModal runs a nested loop with the owner disabled and answers what EndDialog gave.

#include <optional>

#include "comctl/DialogTemplates.h"
#include "mfc/CGdiObject.h"
#include "mfc/CWnd.h"

class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  // The dialog is made from this template instead of the one its id names; the id stays the dialog's.
  void InitModalIndirect(comctl::DialogTemplate description);
  virtual INT_PTR DoModal();
  // Modeless: the window is made, initialised and shown; the caller keeps the object alive.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Fills the controls (UpdateData(FALSE)).
  virtual BOOL OnInitDialog();
  // Ends with IDOK once UpdateData(TRUE) succeeded; a failed check keeps the dialog open.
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
  afx_msg LRESULT HandleGetFont(WPARAM wParam, LPARAM lParam);

  // The window a modal dialog is owned by: the parent's top-level window, else the main window's.
  HWND ModalOwner() const;

  DECLARE_MESSAGE_MAP()

 private:
  // A dialog is made from its template only; the window overloads stay out of reach, as at home.
  using CWnd::Create;
  BOOL CreateDialogWindow(HWND owner, bool modeless);
  std::optional<comctl::DialogTemplate> FindTemplate() const;
  BOOL CreateFromTemplate(const comctl::DialogTemplate& description, HWND owner);
  BOOL CreateEmpty(HWND owner);
  static void FocusFirstTabStop(HWND window);
  // False when WM_QUIT arrived (its code in `quitCode`).
  bool PumpModalMessage(MSG& message, int& quitCode);

  bool modal_ = false;
  bool continueModal_ = false;
  int modalResult_ = -1;
  // The template's font, which the dialog and its controls draw with while the dialog lives.
  CFont font_;
  std::optional<comctl::DialogTemplate> indirect_;
};
