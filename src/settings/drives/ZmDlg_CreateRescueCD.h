#pragma once

// Chooses the ISO image file a rescue disc is written to: typed into "path" or picked with "browse_for_iso". OK
// with an empty path turns "message" to its warning and keeps the dialog open.

#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "mfc/CString.h"

class ZmAppContext;

class ZmDlg_CreateRescueCD : public ZmHtm_Dialog {
 public:
  // Frameless like the USB chooser. Browsing needs `application`'s engine.
  explicit ZmDlg_CreateRescueCD(ZmAppContext& application, CWnd* parent = nullptr);

  // Runs the page "IDR_HTM_DIALOG_RESCUE_DISC_CD".
  INT_PTR DoModal() override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;
  // Ends with IDOK (saving bound values) only when something is chosen.
  void OnCommandOk(ZmHtm_Command& command) override;

  // The chosen path, for the caller after IDOK.
  CString isoPath;

 private:
  void BrowseForIso(ZmHtm_Command& command);

  ZmAppContext& application_;
};
