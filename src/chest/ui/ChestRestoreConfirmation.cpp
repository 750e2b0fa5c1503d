#include "chest/ui/ChestRestoreConfirmation.h"

#include "chest/ui/CRestoreConfirmDlg.h"
#include "chest/ui/ChestDialogTemplates.h"
#include "fs/Directories.h"
#include "fs/Files.h"

// "Skip all" holds for files that exist only: a target that is free is still written.
bool ChestRestoreConfirmation::MayWrite(const std::u16string& target) {
  if (state_ == kRestoreConfirmRestoreAll) {
    return true;
  }
  if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (state_ != kRestoreConfirmSkipAll) {
      state_ = kRestoreConfirmRestore;
    }
    return true;
  }
  if (state_ == kRestoreConfirmSkipAll) {
    return false;
  }
  CRestoreConfirmDlg dialog(owner_);
  dialog.path = target.c_str();
  state_ = static_cast<int>(dialog.DoModal());
  return state_ == kRestoreConfirmRestore || state_ == kRestoreConfirmRestoreAll;
}
