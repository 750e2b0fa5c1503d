#pragma once

// One run of the reset-settings dialog as the clean-up page's commands see it: what they give it and what it
// reports when it closes. The page runs it modally on the UI thread.

#include <cstdint>
#include <functional>
#include <string>

#include "browsercleanup/BCUDlg_ResetSettings.h"
#include "browsercleanup/JsonDocument.h"

namespace browsercleanup {

struct ResetDialogRequest {
  JsonTree result;
  JsonTree summary;
  std::u16string actionText;
  bool listSearchProviders = false;
  BCUDlg_ResetSettings::CleanupCallback callback;
};

struct ResetDialogOutcome {
  // The content was loaded and shown.
  bool pageShown = false;
  // The content started the clean-up, with this mask and search provider.
  bool cleanupStarted = false;
  int32_t elementsToReset = 0;
  std::u16string searchProviderId;
};

using ResetDialogRunner = std::function<ResetDialogOutcome(const ResetDialogRequest& request)>;

// Runs the dialog modally on its page, with the application's big and small icons, and returns once it has closed
// and its action has ended.
ResetDialogOutcome RunResetDialog(const ResetDialogRequest& request, HICON bigIcon, HICON smallIcon);

}  // namespace browsercleanup
