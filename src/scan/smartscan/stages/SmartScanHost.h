#pragma once

// What the smart scan's stages and result pages use of the application, each the owning object itself: the
// application's context (the engine and the main window), its services (its behaviours by name), the tray
// window, both windows told of a finished resolve, and where background work goes.

#include <functional>

#include "app/base/runtime/TaskQueue.h"

class CWnd;
class ZmAppContext;
class ZmAppServices;

struct SmartScanHost {
  ZmAppContext& context;
  ZmAppServices& services;
  // Null handle while the window does not exist.
  const CWnd& tray;
  // The application's worker pool; a test keeps the tasks to run them itself.
  std::function<void(Task)> postWorkerTask;
};
