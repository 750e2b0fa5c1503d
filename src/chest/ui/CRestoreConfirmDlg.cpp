/*
 * Asks about one existing target, using a template found in the language module at run time. The
 * constructor records whether that template was found, and DoModal gives -1 when it was not.
 */
#include "chest/ui/CRestoreConfirmDlg.h"

#include <utility>

#include "chest/ui/ChestDialogTemplates.h"
#include "comctl/DialogTemplates.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/CDataExchange.h"
#include "win32/WindowStyles.h"

CRestoreConfirmDlg::CRestoreConfirmDlg(CWnd* parent) : CDialog(kRestoreConfirmTemplate, parent) {
  const HMODULE language = htmlui::ResourceModules().language.Module();
  if (language == nullptr) {
    return;
  }
  RegisterRestoreConfirmTemplate(language);
  // Looks in the same module the registration above was given, so the two steps keep this order.
  if (auto description = comctl::FindDialogTemplate(language, kRestoreConfirmTemplate)) {
    InitModalIndirect(std::move(*description));
    hasTemplate_ = true;
  }
}

INT_PTR CRestoreConfirmDlg::DoModal() { return hasTemplate_ ? CDialog::DoModal() : -1; }

void CRestoreConfirmDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Text(exchange, kRestoreConfirmPath, path);
}

BOOL CRestoreConfirmDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Any clicked button with an id in this range closes the dialog, so no other button may get an
  // id between the two.
  if (HIWORD(wParam) == BN_CLICKED && id >= kRestoreConfirmSkip && id <= kRestoreConfirmSkipAll) {
    EndDialog(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
