/*
 * Creates header controls once the common controls are initialised.
 */
#include "mfc/CHeaderCtrl.h"

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_HEADERW, nullptr, style, rect, parent, id);
}
