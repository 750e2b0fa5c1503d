/*
 * Passes the shredder page's questions on to the program's dialogs and hands back their answers.
 */
#include "tools/shredder/ShredderDialogs.h"

#include "behaviors/folderselect/SelectFolderTreeDialog.h"
#include "htmlui/dialogs/ZmHtm_MessageBox.h"
#include "mfc/CWnd.h"
#include "settings/drives/ZmDlg_ShredPartition.h"

int ShredderDialogs::ShowMessage(const std::u16string& text, UINT type, UINT countDownButton, HWND parent) {
  return ZmHtmMessageBox(text.c_str(), type, countDownButton, false, parent);
}

INT_PTR ShredderDialogs::ConfirmPartitionCode(HWND parent, int32_t& answer) {
  ZmDlg_ShredPartition dialog(parent != nullptr ? CWnd::FromHandle(parent) : nullptr, &answer);
  return dialog.DoModal();
}

// `capacity` is this method's own copy, so a length written through the pointer does not reach the
// caller.
WORD ShredderDialogs::SelectFolder(LPWSTR buffer, DWORD capacity) {
  return SelectFolderTreeDialog(buffer, &capacity, true);
}
