#pragma once

// A scan of the paths the shell's context menu chose: the engine starts it as a task of its own, the user
// interface counts it and follows it in the explorer-scan window, one for every such scan.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "mfc/CWnd.h"
#include "notify/core/CSystemTray.h"

namespace notify {

// The engine's answer to the start; 0 when the scan runs and `window` shows it. 21 without the engine.
DWORD RunExplorerScan(TrayCommandSink& sink, const std::u16string& paths, std::unique_ptr<CWnd>& window);

}  // namespace notify
