/*
 * Passes fixed window flags and the parent to the dialog base.
 */
#include "scan/ZmDlg_ScanResults.h"

ZmDlg_ScanResults::ZmDlg_ScanResults(CWnd* parent) : ZmHtm_Dialog(kScanResultsWindowFlags, parent) {}
