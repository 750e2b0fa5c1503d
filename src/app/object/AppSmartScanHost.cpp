#include "app/object/AppSmartScanHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

IZemroCore* AppSmartScanHost::Core() { return app_.Core(); }

IZemroLog* AppSmartScanHost::Log() { return app_.Log(); }

void AppSmartScanHost::PostWorkerTask(Task task) { ::PostWorkerTask(app_.Tasks(), std::move(task)); }

HWND AppSmartScanHost::MainWindow() { return app_.MainWindowHandle(); }

HWND AppSmartScanHost::TrayWindow() { return app_.TrayIcon().GetSafeHwnd(); }

htmlui::GlobalBehavior* AppSmartScanHost::FindBehavior(const char* name) { return app_.FindBehavior(name); }
