#pragma once

// What the browser clean-up asks of the application: its context (the engine), the worker pool, the tray's page request
// and the application's icons. The application implements it over itself; tests give their own.

#include <cstdint>
#include <functional>

#include "crt/WinTypes.h"

class ProgramIcons;
class ZmAppContext;

namespace browsercleanup {

class BrowserCleanupHost {
 public:
  virtual ~BrowserCleanupHost() = default;

  // The application's own context, whose engine is null while it is not connected.
  virtual ZmAppContext& Context() = 0;
  // Runs the task on a worker of the application's pool; throws std::system_error when no worker can start.
  virtual void PostWorkerTask(std::function<void()> task) = 0;
  // Hands a remote-content page request to the tray window and returns once the window has taken it; 21 when the
  // user interface is not ready for it.
  virtual DWORD ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) = 0;
  // The application's icons, for the clean-up's own windows.
  virtual const ProgramIcons& Icons() = 0;
};

}  // namespace browsercleanup
