#pragma once

// The results of one finished explorer scan, run modally over the explorer-scan window; its page and that
// page's behaviours do the work.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

// Frameless, with its region.
inline constexpr UINT kScanResultsWindowFlags = 0x83;

class ZmDlg_ScanResults : public ZmHtm_Dialog {
 public:
  explicit ZmDlg_ScanResults(CWnd* parent);
};
