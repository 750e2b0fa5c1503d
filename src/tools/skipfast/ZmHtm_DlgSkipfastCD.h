#pragma once

// The dialog that writes the clean-up service's boot CD: a top-most HTML dialog with a region on
// "IDR_HTM_DIALOG_SKIPFAST_CD". It lists the burners the engine names in `cd_drives` (the first one chosen, and
// `burn_cd` enabled once there is one) and has the engine burn the CD on the chosen one; the dialog then closes.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

class IZemroCore;

class ZmHtm_DlgSkipfastCD : public ZmHtm_Dialog {
 public:
  // Without an engine the list stays empty and nothing is burnt.
  ZmHtm_DlgSkipfastCD(CWnd* parent, IZemroCore* core);

  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 private:
  void FillDrives();
  void BurnCd();

  IZemroCore* core_;
};
