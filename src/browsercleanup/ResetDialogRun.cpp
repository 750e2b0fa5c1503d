/*
 * Builds the dialog from the request, runs it modally and copies its four answers once DoModalPage
 * has returned, before the local dialog object goes.
 */
#include "browsercleanup/ResetDialogRun.h"

namespace browsercleanup {

ResetDialogOutcome RunResetDialog(const ResetDialogRequest& request, HICON bigIcon, HICON smallIcon) {
  BCUDlg_ResetSettings dialog(request.result, request.summary, request.actionText, request.listSearchProviders,
                              request.callback);
  dialog.SetWindowIcons(bigIcon, smallIcon);
  dialog.DoModalPage(BCUDlg_ResetSettings::kPage);
  return {dialog.PageShown(), dialog.CleanupStarted(), dialog.ElementsToReset(), dialog.SearchProviderId()};
}

}  // namespace browsercleanup
