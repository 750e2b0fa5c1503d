#pragma once

// The dialog that writes the clean-up service's boot USB drive: a top-most HTML dialog with a region on
// "IDR_HTM_DIALOG_SKIPFAST_USB". It lists the USB drives the engine names in `usb_drives` (the first one chosen,
// and `create_usb` enabled once there is one) and has the engine write the chosen one; the dialog then closes.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

class IZemroCore;

class ZmHtm_DlgSkipfastUsb : public ZmHtm_Dialog {
 public:
  // Without an engine the list stays empty and nothing is written.
  ZmHtm_DlgSkipfastUsb(CWnd* parent, IZemroCore* core);

  LRESULT OnDocumentComplete(UINT uid) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 private:
  void FillDrives();
  void CreateUsb();

  IZemroCore* core_;
};
