#pragma once

// What the smart scan's stages and result pages ask of the application that holds them: the engine, the
// background worker, the two windows that hear of a finished resolve, and its behaviours by name.

#include "app/base/runtime/TaskQueue.h"
#include "crt/WinTypes.h"

class IZemroCore;
class IZemroLog;
namespace htmlui {
class GlobalBehavior;
}

class SmartScanHost {
 public:
  virtual ~SmartScanHost() = default;
  // Null while the engine is not connected.
  virtual IZemroCore* Core() = 0;
  virtual IZemroLog* Log() = 0;
  virtual void PostWorkerTask(Task task) = 0;
  // Null while the window does not exist; from any thread.
  virtual HWND MainWindow() = 0;
  virtual HWND TrayWindow() = 0;
  // The application's behaviour instance of that name; null when it has none.
  virtual htmlui::GlobalBehavior* FindBehavior(const char* name) = 0;
};
