#pragma once

// What the smart scan's stages and result pages ask of the application that holds them: the engine, the
// background worker, and the two windows that hear of a finished resolve.

#include "app/base/runtime/TaskQueue.h"
#include "crt/WinTypes.h"

class IZemroCore;
class IZemroLog;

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
};
