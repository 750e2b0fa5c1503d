#pragma once

// The user's answers during one restore run: a file that would overwrite an existing one is written only when the
// user agrees, for that file or for every further one; skipping every further existing file holds as well.

#include <string>

#include "chest/ui/ChestDialogTemplates.h"
#include "crt/WinTypes.h"

class CWnd;

class ChestRestoreConfirmation {
 public:
  explicit ChestRestoreConfirmation(CWnd* owner) : owner_(owner) {}

  // Whether the file may be written at `target`; asks with CRestoreConfirmDlg when a file stands there and no
  // earlier answer of the run covers it.
  bool MayWrite(const std::u16string& target);

 private:
  CWnd* owner_;
  int state_ = kRestoreConfirmRestore;
};
