/*
 * Runs the folder dialog on the caller's text and writes to the buffer after OK alone.
 */
#include "behaviors/folderselect/SelectFolderTreeDialog.h"

#include <algorithm>
#include <string>

#include "behaviors/folderselect/CTreeCtrlDlg.h"

WORD SelectFolderTreeDialog(LPWSTR text, const DWORD* capacity, bool allowFiles) {
  if (text == nullptr || capacity == nullptr) {
    return kFolderSelectionCancelled;
  }
  CTreeCtrlDlg dialog(text, allowFiles, nullptr);
  if (dialog.DoModal() != IDOK) {
    return kFolderSelectionCancelled;
  }
  // A result of 15 characters, quotes included, needs a capacity of at least 16.
  const std::u16string result = dialog.ResultText();
  // The terminating zero must fit too.
  if (*capacity <= result.size()) {
    return kFolderSelectionTooLong;
  }
  std::copy(result.begin(), result.end(), text);
  text[result.size()] = u'\0';
  return 0;
}
