/*
 * Sends a synchronous message carrying the window's present size, so the structure on the stack
 * stays valid until the window has handled it.
 */
#include "behaviors/controls/RowMeasuring.h"

#include "mfc/CWnd.h"

void AskToMeasureRowsAgain(CWnd& window) {
  CRect rect;
  window.GetWindowRect(&rect);
  WINDOWPOS position{.hwnd = window.m_hWnd,
                     .cx = rect.Width(),
                     .cy = rect.Height(),
                     .flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER};
  window.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}
