#pragma once

// The statistics dialog: a frame dialog on the page "IDR_HTM_DIALOG_STATISTICS", whose web-content window
// draws the statistics charts. On a low desktop it widens the page for its scroll bar.

#include "app/object/ZmDlg_Chromium.h"

class ZmDlg_Statistics : public ZmDlg_Chromium {
 public:
  static constexpr char16_t kPage[] = u"IDR_HTM_DIALOG_STATISTICS";

  using ZmDlg_Chromium::ZmDlg_Chromium;

  LRESULT OnDocumentComplete(UINT uid) override;
};
