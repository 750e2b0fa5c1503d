#pragma once

// The scan page's table of the scan tasks the user interface started (an explorer scan, for one), which the
// page tells from the engine's own scheduled runs. Any thread.

#include <string>

void RegisterUiStartedScanTask(const std::u16string& taskGuid);
bool IsUiStartedScanTask(const std::u16string& taskGuid);
