/*
 * Creates a static control through CWnd::Create after initializing the common controls.
 */
#include "mfc/CStatic.h"

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_STATICW, text, style, rect, parent, id);
}
