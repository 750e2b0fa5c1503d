/*
 * Runs the explorer-scan window from first showing to teardown. The caller's pointer holds the
 * object; each new scan either creates the page or notifies the existing one, and destruction is
 * reported back to the tray window.
 */
#include "scan/ZmDlg_ExplorerScan.h"

#include "notify/TrayWindowMessages.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Frameless, with its region; also the flags its page is created with.
constexpr UINT kExplorerScanWindowFlags = 0x83;
constexpr const char16_t* kExplorerScanPage = u"IDR_HTM_DIALOG_EXPLORER_SCAN";
constexpr int kTasksChanged = 1;

}  // namespace

ZmDlg_ExplorerScan::ZmDlg_ExplorerScan(HWND tray)
    : ZmHtm_Dialog(kExplorerScanWindowFlags, CWnd::FromHandle(GetDesktopWindow())), tray_(tray) {
  destroyOnClose = true;
}

void ZmDlg_ExplorerScan::ShowForNewScan() {
  if (GetSafeHwnd() != nullptr) {
    SendMessageW(GetSafeHwnd(), WM_ZM_ENGINE_EVENT, kTasksChanged, 0);
  } else if (!CreatePage(kExplorerScanPage, kExplorerScanWindowFlags)) {
    // Without a page there is no window to show or focus.
    return;
  }
  ShowWindow(SW_SHOWNORMAL);
  ::SetForegroundWindow(GetSafeHwnd());
  ::SetFocus(GetSafeHwnd());
}

void ZmDlg_ExplorerScan::SendNotification(int group, LPARAM value) {
  if (group == kTasksChanged) {
    ZmHtm_Dialog::SendNotification(group, value);
  }
}

void ZmDlg_ExplorerScan::PostNcDestroy() {
  ZmHtm_Dialog::PostNcDestroy();
  if (tray_ != nullptr) {
    // Posted rather than sent, so this method can return before the tray handles the message and
    // releases the object.
    PostMessageW(tray_, WM_ZM_EXPLORER_SCAN_CLOSED, 0, 0);
  }
}

void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window, HWND tray) {
  if (window == nullptr) {
    window = std::make_unique<ZmDlg_ExplorerScan>(tray);
  }
  // The cast is unchecked: the holder must contain nothing but this window class.
  static_cast<ZmDlg_ExplorerScan&>(*window).ShowForNewScan();
}
