#pragma once

// Everything the chest knows about one entry, as names and values, and the entry's comment to edit. The chest
// list opens it and stores the comment when the user confirms.

#include <string>

#include "behaviors/folderselect/CSimpleResizingDlg.h"
#include "chest/ui/ChestEntryInfo.h"
#include "crt/WinTypes.h"
#include "mfc/CListCtrl.h"
#include "mfc/CString.h"

class CkdwChestFilePropertiesDlg : public CSimpleResizingDlg {
 public:
  static constexpr int kMaximumCommentLength = 1000;

  // The dialog keeps its own copy of the entry: the list's table may be reloaded while the dialog is open.
  CkdwChestFilePropertiesDlg(DWORD chestId, const ChestEntryInfo& entry, CWnd* parent);

  // -1 without the language module's template.
  INT_PTR DoModal() override;

  DWORD chestId;
  // After IDOK the comment as the user left it, at most kMaximumCommentLength characters.
  CString comment;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnSizeChildren(int dx, int dy) override;

 private:
  void FillProperties();
  void AddProperty(const std::u16string& name, const std::u16string& value);

  ChestEntryInfo entry_;
  CListCtrl properties_;
  bool hasTemplate_ = false;
};
