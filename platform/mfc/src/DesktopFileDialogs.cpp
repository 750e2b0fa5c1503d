/*
 * Puts FileChooserDialog behind the comctl file dialogs: the installed function runs it modally
 * and returns its choice, or nothing unless it ended with IDOK.
 */
#include "mfc/DesktopFileDialogs.h"

#include "FileChooserDialog.h"

namespace mfc {

namespace {

std::optional<comctl::FileDialogChoice> AskTheUser(const comctl::FileDialogRequest& request) {
  FileChooserDialog dialog(request, CWnd::FromHandle(request.owner));
  if (dialog.DoModal() != IDOK) {
    return std::nullopt;
  }
  return dialog.Choice();
}

}  // namespace

void ShowFileDialogsOnDesktop(bool show) { comctl::SetFileDialogChooser(show ? &AskTheUser : nullptr); }

}  // namespace mfc
