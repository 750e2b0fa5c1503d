#include "notify/core/ShutdownGuardedWnd.h"

#include "mfc/MessageMap.h"
#include "notify/core/AppShutdown.h"
#include "win32/WindowStyles.h"

BEGIN_MESSAGE_MAP(ShutdownGuardedWnd, CWnd)
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

void ShutdownGuardedWnd::OnClose() {
  if (notify::IsShuttingDown()) {
    Default();
  }
}

void ShutdownGuardedWnd::OnSysCommand(UINT command, LPARAM) {
  // The low four bits are the system's own; SC_CLOSE with any of them is still a close.
  if ((command & 0xFFF0) == SC_CLOSE && !notify::IsShuttingDown()) {
    return;
  }
  Default();
}
