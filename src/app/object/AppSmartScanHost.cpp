/*
 * Relays the smart scan's requests to the context, services and tray when called, so handles and
 * pointers are looked up anew each time; a worker task is moved into the context's pool.
 */
#include "app/object/AppSmartScanHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/CSystemTray.h"

IZemroCore* AppSmartScanHost::Core() { return context_.Core(); }

IZemroLog* AppSmartScanHost::Log() { return context_.Log(); }

void AppSmartScanHost::PostWorkerTask(Task task) { ::PostWorkerTask(context_.Tasks(), std::move(task)); }

HWND AppSmartScanHost::MainWindow() { return context_.MainWindowHandle(); }

HWND AppSmartScanHost::TrayWindow() { return tray_.GetSafeHwnd(); }

htmlui::GlobalBehavior* AppSmartScanHost::FindBehavior(const char* name) { return services_.FindBehavior(name); }
