/*
 * Gives the running-scan tracker a current view of the application's windows and controls its
 * progress toaster. Nothing found is cached: each query asks the framework, tray or popup manager
 * again, so closed windows are not remembered. The toaster is requested through a tray message and
 * later found by its message type, which must therefore be the same in both places.
 */
#include "app/object/AppScanTrackerHost.h"

#include "app/base/runtime/CheckedFormat.h"
#include "app/object/HtmlSetupState.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "mfc/CWinThread.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/ZmHtm_Popup.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kScanProgressMessageType = 4;

ZmToaster* OpenProgressToaster(ZmPopupManager& popups) { return popups.FindOpenPopupOfType(kScanProgressMessageType); }

}  // namespace

// The ScanTrackerHost base receives *this before tray_, popups_ and html_ are bound, so it may
// keep the reference but must not call overrides that use them during construction.
AppScanTrackerHost::AppScanTrackerHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray,
                                       ZmPopupManager& popups, const HtmlSetupState& html)
    : ScanTrackerHost{context, services, tray, popups, *this}, tray_(tray), popups_(popups), html_(html) {}

ScanTrackerWindows::MainWindowView AppScanTrackerHost::MainWindow() {
  CWnd* mainWindow = AfxGetMainWnd();
  if (mainWindow == nullptr) {
    return {};
  }
  MainWindowView view;
  view.exists = true;
  view.window = mainWindow->GetSafeHwnd();
  view.visible = view.window != nullptr && IsWindowVisible(view.window);
  // A main window of another class leaves the page at its default.
  if (const auto* frame = dynamic_cast<const ZmHtm_Frame*>(mainWindow)) {
    view.page = frame->ContentsPage();
  }
  return view;
}

bool AppScanTrackerHost::IsSmartScanRunning() {
  // The local shared_ptr keeps the run alive while its state is read, even if the current run is
  // replaced meanwhile.
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  return run && run->runState == kSmartScanScanning;
}

HWND AppScanTrackerHost::ExplorerScanWindow() {
  const CWnd* window = tray_.ExplorerScanWindow();
  return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

HWND AppScanTrackerHost::ProgressToaster() {
  const ZmToaster* toaster = OpenProgressToaster(popups_);
  return toaster != nullptr ? toaster->Handle() : nullptr;
}

void AppScanTrackerHost::CloseProgressToaster() {
  if (auto* popup = dynamic_cast<ZmHtm_Popup*>(OpenProgressToaster(popups_))) {
    popup->StartClose(true, 0);
  }
}

void AppScanTrackerHost::ShowProgressToaster(const std::u16string& title, const std::u16string& task) {
  const HWND tray = tray_.GetSafeHwnd();
  std::u16string format;
  // Without a tray window or the template there is nowhere or nothing to show, so the request is
  // dropped silently.
  if (tray == nullptr || !html_.Template(u"popup_scan_progress", format)) {
    return;
  }
  const std::u16string text = FormatCheckedW(format, title, u"0%");
  ZmPopupMessageParams request(text.c_str(), nullptr, kScanProgressMessageType, 0, CString(task.c_str()), 0,
                               u"IDR_HTM_TASKBAR_POPUP", nullptr, 0, nullptr, nullptr);
  // The request points into `text`, a local; the synchronous send keeps both alive until the tray
  // has handled it.
  SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
}
