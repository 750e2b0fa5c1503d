/*
 * Builds the bar around a host held by reference, which must outlive it.
 */
#include "htmlui/dialogs/ZmHtm_DialogBar.h"

#include "mfc/CWnd.h"

ZmHtm_DialogBar::ZmHtm_DialogBar(HELEMENT element, ZmHtm_Base& host)
    : ZmHtm_Dialog(0, CWnd::FromHandle(host.GetHwnd())), element_(element), host_(host) {}
