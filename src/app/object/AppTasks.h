#pragma once

// Handing a job to the application's worker threads or back to its user-interface thread, from any thread.
// Without an application object nothing runs the job, and it is dropped.

#include "app/base/runtime/TaskQueue.h"

void PostWorkerTask(Task task);
// The tray window is woken so the user-interface thread runs the task at once rather than when next idle.
void PostGuiTask(Task task);
