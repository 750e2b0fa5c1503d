#pragma once

// The dialog that writes the clean-up service's boot CD. So far the page does the talking: the dialog is a
// top-most HTML dialog with a region that the caller runs modally on "IDR_HTM_DIALOG_SKIPFAST_CD".

#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmHtm_DlgSkipfastCD : public ZmHtm_Dialog {
 public:
  explicit ZmHtm_DlgSkipfastCD(CWnd* parent);
};
