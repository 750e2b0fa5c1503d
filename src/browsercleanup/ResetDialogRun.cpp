#include "browsercleanup/ResetDialogRun.h"

namespace browsercleanup {

ResetDialogOutcome RunResetDialog(const ResetDialogRequest& request) {
  BCUDlg_ResetSettings dialog(request.result, request.summary, request.actionText, request.listSearchProviders,
                              request.callback);
  dialog.DoModalPage(BCUDlg_ResetSettings::kPage);
  return {dialog.PageShown(), dialog.CleanupStarted(), dialog.ElementsToReset(), dialog.SearchProviderId()};
}

}  // namespace browsercleanup
