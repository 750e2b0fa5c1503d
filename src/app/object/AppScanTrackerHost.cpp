#include "app/object/AppScanTrackerHost.h"

#include "app/base/runtime/CheckedFormat.h"
#include "app/object/Zm5_App.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/ZmHtm_Popup.h"
#include "suite/util/CZemroUtil.h"
#include "win32/Window.h"

namespace {

constexpr int32_t kScanProgressMessageType = 4;

ZmToaster* OpenProgressToaster(Zm5_App& app) {
  ZmPopupManager* manager = app.GetToasterManager();
  return manager != nullptr ? manager->FindOpenPopupOfType(kScanProgressMessageType) : nullptr;
}

}  // namespace

IZemroCore* AppScanTrackerHost::Core() { return app_.Core(); }

IZemroLog* AppScanTrackerHost::Log() { return app_.Log(); }

HWND AppScanTrackerHost::TimerWindow() { return app_.TrayIcon().GetSafeHwnd(); }

ScanTrackerHost::MainWindowView AppScanTrackerHost::MainWindow() {
  CWnd* mainWindow = AfxGetMainWnd();
  if (mainWindow == nullptr) {
    return {};
  }
  MainWindowView view;
  view.exists = true;
  view.window = mainWindow->GetSafeHwnd();
  view.visible = view.window != nullptr && IsWindowVisible(view.window);
  if (const auto* frame = dynamic_cast<const ZmHtm_Frame*>(mainWindow)) {
    view.page = frame->ContentsPage();
  }
  return view;
}

void AppScanTrackerHost::PostCommand(const std::u16string& command) { app_.PostAppCommand(command.c_str()); }

HWND AppScanTrackerHost::ExplorerScanWindow() {
  const CWnd* window = app_.TrayIcon().ExplorerScanWindow();
  return window != nullptr ? window->GetSafeHwnd() : nullptr;
}

void AppScanTrackerHost::AllowProgressToaster() {
  if (ZmPopupManager* manager = app_.GetToasterManager()) {
    manager->scanProgressAllowed = true;
  }
}

bool AppScanTrackerHost::IsProgressToasterAllowed() {
  const ZmPopupManager* manager = app_.GetToasterManager();
  return manager != nullptr && manager->scanProgressAllowed;
}

HWND AppScanTrackerHost::ProgressToaster() {
  const ZmToaster* toaster = OpenProgressToaster(app_);
  return toaster != nullptr ? toaster->Handle() : nullptr;
}

void AppScanTrackerHost::CloseProgressToaster() {
  if (auto* popup = dynamic_cast<ZmHtm_Popup*>(OpenProgressToaster(app_))) {
    popup->StartClose(true, 0);
  }
}

void AppScanTrackerHost::ShowProgressToaster(const std::u16string& title, const std::u16string& task) {
  const HWND tray = app_.TrayIcon().GetSafeHwnd();
  std::u16string format;
  if (tray == nullptr || !app_.CallOptionalHandler2(u"popup_scan_progress", format)) {
    return;
  }
  const std::u16string text = FormatCheckedW(format, title, u"0%");
  ZmPopupMessageParams request(text.c_str(), nullptr, kScanProgressMessageType, 0, CString(task.c_str()), 0,
                               u"IDR_HTM_TASKBAR_POPUP", nullptr, 0, nullptr, nullptr);
  SendMessageW(tray, WM_ZM_SHOW_MESSAGE_POPUP, 0, reinterpret_cast<LPARAM>(&request));
}

bool AppScanTrackerHost::IsFullscreenAppRunning() { return app_.Util().IsFullscreenAppRunning() != FALSE; }
