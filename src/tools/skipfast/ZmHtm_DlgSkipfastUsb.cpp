#include "tools/skipfast/ZmHtm_DlgSkipfastUsb.h"

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

ZmHtm_DlgSkipfastUsb::ZmHtm_DlgSkipfastUsb(CWnd* parent) : ZmHtm_Dialog(kTopmostDialogFlags, parent) {}
