/*
 * Looks up the running application on each call and moves the task into its queue; the GUI form
 * also passes the tray window's handle, which exists only on the application object.
 */
#include "app/object/AppTasks.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

void PostWorkerTask(Task task) {
  if (ZmAppContext* context = RunningApp()) {
    PostWorkerTask(context->Tasks(), std::move(task));
  }
}

void PostGuiTask(Task task) {
  if (Zm5_App* app = RunningApp()) {
    ZmAppContext& context = *app;
    PostGuiTask(context.Tasks(), app->TrayIcon().GetSafeHwnd(), std::move(task));
  }
}
