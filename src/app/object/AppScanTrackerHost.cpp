#include "app/object/AppScanTrackerHost.h"

#include "app/object/Zm5_App.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "notify/core/CSystemTray.h"
#include "win32/Window.h"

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
