/*
 * Applies the foreground and topmost state once the base has initialised the window.
 * NeverRestoreSavedSize clears just the width and height flags, leaving other placement flags as
 * they are.
 */
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

#include "win32/Window.h"
#include "win32/WindowStyles.h"

ZmHtm_DlgTopmost::ZmHtm_DlgTopmost() : ZmHtm_Dialog(kTopmostDialogFlags, nullptr) {}

BOOL ZmHtm_DlgTopmost::OnInitDialog() {
  ZmHtm_Dialog::OnInitDialog();
  ::SetForegroundWindow(m_hWnd);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return TRUE;
}

void ZmHtm_DlgTopmost::NeverRestoreSavedSize() { placementFlags &= ~(kPlaceSavedWidth | kPlaceSavedHeight); }
