/*
 * Chooses a parent window for dialogs; the main window's handle is tested apart from its object,
 * which can exist without a window.
 */
#include "app/base/runtime/DialogParent.h"

#include "mfc/CWinThread.h"
#include "win32/Window.h"

CWnd* GetDialogParentWindow() {
  CWnd* mainWindow = AfxGetMainWnd();
  if (mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr && IsWindowVisible(mainWindow->GetSafeHwnd())) {
    return mainWindow;
  }
  return CWnd::FromHandle(GetDesktopWindow());
}
