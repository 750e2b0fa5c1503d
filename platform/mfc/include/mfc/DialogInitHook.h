#pragma once

// For tests: while a hook lives, every modal dialog made from its template runs the callback inside its
// modal loop, once the dialog is initialised and shown; what the callback queues (keys, clicks, an
// EndDialog) the loop then serves. Hooks of the same template run in the order they were made.

#include <functional>

#include "crt/WinTypes.h"

class CDialog;

namespace mfc::testing {

class DialogInitHook {
 public:
  DialogInitHook(UINT templateId, std::function<void(CDialog&)> callback);
  ~DialogInitHook();
  DialogInitHook(const DialogInitHook&) = delete;
  DialogInitHook& operator=(const DialogInitHook&) = delete;

  // Dialogs the callback ran for.
  int Runs() const { return runs_; }

 private:
  friend void RunDialogInitHooks(CDialog& dialog, UINT templateId);

  UINT templateId_;
  std::function<void(CDialog&)> callback_;
  int runs_ = 0;
};

// Called by the modal loop; runs the hooks of the template.
void RunDialogInitHooks(CDialog& dialog, UINT templateId);

}  // namespace mfc::testing
