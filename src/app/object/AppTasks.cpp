#include "app/object/AppTasks.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/RunningApp.h"
#include "app/object/Zm5_App.h"
#include "notify/core/CSystemTray.h"

void PostWorkerTask(Task task) {
  if (Zm5_App* app = RunningApp()) {
    PostWorkerTask(app->Tasks(), std::move(task));
  }
}

void PostGuiTask(Task task) {
  if (Zm5_App* app = RunningApp()) {
    PostGuiTask(app->Tasks(), app->TrayIcon().GetSafeHwnd(), std::move(task));
  }
}
