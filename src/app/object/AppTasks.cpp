#include "app/object/AppTasks.h"

#include <utility>

#include "app/object/Zm5_App.h"
#include "app/runtime/TaskPool.h"
#include "mfc/CWinApp.h"

namespace {

Zm5_App* Application() { return dynamic_cast<Zm5_App*>(AfxGetApp()); }

}  // namespace

void PostWorkerTask(Task task) {
  if (Zm5_App* app = Application()) {
    PostWorkerTask(app->Tasks(), std::move(task));
  }
}

void PostGuiTask(Task task) {
  if (Zm5_App* app = Application()) {
    PostGuiTask(app->Tasks(), app->TrayIcon().GetSafeHwnd(), std::move(task));
  }
}
