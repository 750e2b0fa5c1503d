#pragma once

// Opens the results of the task's last session from a toaster.

#include <string>

class ScanToasterHost;
class ZmAppContext;

void ShowScanResultsForTask(ZmAppContext& context, ScanToasterHost& host, const std::u16string& task,
                            const std::u16string& view);
