/*
 * Resolves the task's last session number and hands it in decimal to the host's results dialog;
 * without a log the number passed is 0, as "0".
 */
#include "scan/ui/ShowScanResultsForTask.h"

#include "crt/Format.h"
#include "htmlui/ZmAppContext.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ScanToasterHost.h"

void ShowScanResultsForTask(ZmAppContext& context, ScanToasterHost& host, const std::u16string& task,
                            const std::u16string& view) {
  IZemroLog* log = context.Log();
  const int32_t session = log != nullptr ? GetLastTaskSession(*log, task.c_str(), static_cast<DWORD>(task.size())) : 0;
  host.ShowScanResults(view, crt::FormatW(u"%d", session));
}
