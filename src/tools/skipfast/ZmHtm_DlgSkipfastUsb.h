#pragma once

// The dialog that writes the clean-up service's boot USB drive. So far the page does the talking: the dialog is
// a frameless HTML dialog with a region that the caller runs modally on "IDR_HTM_DIALOG_SKIPFAST_USB".

#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmHtm_DlgSkipfastUsb : public ZmHtm_Dialog {
 public:
  explicit ZmHtm_DlgSkipfastUsb(CWnd* parent);
};
