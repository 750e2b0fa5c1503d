#pragma once

// How the chest's submissions reach the submit-file dialog, which belongs to the settings' dialogs and needs the
// application: the application hands the chest a host that shows it.

#include "crt/WinTypes.h"
#include "settings/submit/SubmitRequest.h"

class ChestSubmitHost {
 public:
  virtual ~ChestSubmitHost() = default;

  // The HTML form, or the older resource form; 0 once the dialog has ended, and the request's result says whether
  // it was sent.
  virtual DWORD ShowSubmitFileDialog(settings::SubmitRequest& request, bool useHtml) = 0;
};

// The alerts submit through free functions, so the host is the process's. The caller keeps it alive while it is in
// use; nullptr shows no dialog from now on.
void UseChestSubmitHost(ChestSubmitHost* host);
ChestSubmitHost* CurrentChestSubmitHost();
