#include "tools/skipfast/ZmHtm_DlgSkipfastCD.h"

#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

ZmHtm_DlgSkipfastCD::ZmHtm_DlgSkipfastCD(CWnd* parent) : ZmHtm_Dialog(kTopmostDialogFlags, parent) {}
