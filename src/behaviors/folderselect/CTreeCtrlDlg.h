#pragma once

// The folder selection dialog: the tree of the shell namespace with its check boxes, an edit box with the
// chosen paths as one text (typed paths are taken when it loses the focus) and a message line.

#include <string>

#include "behaviors/folderselect/CFoldersSelectionTreeCtrl.h"
#include "behaviors/folderselect/CSimpleResizingDlg.h"
#include "mfc/CString.h"

class CTreeCtrlDlg : public CSimpleResizingDlg {
 public:
  CTreeCtrlDlg(const std::u16string& initialText, bool allowFiles, CWnd* parent);

  // -1 without the dialog's template (no language module).
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  // The chosen paths as the edit box held them when the dialog ended with OK.
  std::u16string ResultText() const { return chosenPaths_.GetString(); }
  CFoldersSelectionTreeCtrl& Tree() { return tree_; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  void OnSizeChildren(int dx, int dy) override;

  afx_msg void OnEditKillFocus();
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowMessage(const std::u16string& message);
  void DrawMinimisedIcon();

  bool allowFiles_;
  HICON icon_ = nullptr;
  CString chosenPaths_;
  CFoldersSelectionTreeCtrl tree_;
  std::u16string resultText_;
  bool hasTemplate_ = false;
};
