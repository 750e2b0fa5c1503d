#pragma once

// The user's requests on scan tasks, each passing the checks its kind asks before the engine hears of it:
// starting asks nothing; stopping and pausing ask the guest check, then the password of the scans; creating a
// task and opening its settings ask the password of the scan settings; deleting asks the guest check, then that
// password. A refused check leaves the engine alone. Also the words shown when the engine refuses a start.

#include <optional>
#include <string>

#include "crt/WinTypes.h"

class ZmAppContext;
class CZemroUtil;

// The engine's answer to the request; none when a check refused it or the engine is not connected.
std::optional<DWORD> StartScanTask(ZmAppContext& context, LPCWSTR task, DWORD flags);
std::optional<DWORD> StopScanTask(ZmAppContext& context, LPCWSTR task);
std::optional<DWORD> PauseScanTask(ZmAppContext& context, LPCWSTR task);
std::optional<DWORD> DeleteScanTask(ZmAppContext& context, LPCWSTR task);
// The new task's identifier.
std::optional<std::u16string> CreateScanTask(ZmAppContext& context);
// Whether a running scan may be paused, resumed or stopped: the guest check, then the password of the scans.
bool MayControlScanRun(ZmAppContext& context);
// Whether a task may be deleted: the guest check, then the password of the scan settings.
bool MayDeleteScanTask(ZmAppContext& context);
// Whether the task's settings may be opened.
bool MayOpenScanTaskSettings(ZmAppContext& context);

// The engine's text for the code in the language's sentence for a failed start.
std::u16string FormatEngineError(CZemroUtil& util, DWORD code);
