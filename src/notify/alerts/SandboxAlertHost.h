#pragma once

// What the sandbox handlers need of the running application besides the tray: the base library's shield names
// and the toasters of the user-interface thread, which the scan progress reaches by a task posted there.

#include <functional>
#include <string>

#include "crt/WinTypes.h"

class ZmToasterManager;

class SandboxAlertHost {
 public:
  virtual ~SandboxAlertHost() = default;

  // The base library's display name of a shield; empty when it has none.
  virtual std::u16string ShieldDisplayName(LPCWSTR shield) = 0;
  // Runs the task on the user-interface thread; false when it cannot be posted.
  virtual bool PostGuiTask(std::function<void()> task) = 0;
  // The application's toasters, which only the user-interface thread may walk; null without them.
  virtual ZmToasterManager* Toasters() = 0;
};
