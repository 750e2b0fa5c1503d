#pragma once

// The modeless window that tells which computer remote control is connecting to. Closing it aborts the session.

#include <string>

#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "suite/zra/ZraExports.h"

inline constexpr char16_t kZrcProgressPage[] = u"IDR_HTM_DIALOG_REMOTE_CONTROL_PROGRESS";

class ZmDlg_ZrcConnectionStatus : public ZmHtm_Dialog {
 public:
  // `abort` (null without the library's entry) ends the library's session.
  explicit ZmDlg_ZrcConnectionStatus(ZraAbortCurrentSession abort);

  // The text goes into "status" as text.
  LRESULT OnDocumentComplete(UINT uid) override;
  // Cancel, close or Esc: the session is aborted and the window goes.
  void OnCancel() override;

  std::u16string text;

 private:
  ZraAbortCurrentSession abort_;
};
