/*
 * Walks the scan tasks and stops at the first with an active session, so `running` keeps that last
 * answer.
 */
#include "scan/IsAnyScanRunning.h"

#include "engine/ScanTaskEnumeration.h"
#include "scan/ScanTasks.h"

bool IsAnyScanRunning(IZemroCore& core, IZemroLog& log) {
  bool running = false;
  ForEachScanTask(core, [&](LPCWSTR task) {
    int32_t session = 0;
    int32_t state = 0;
    running = FindActiveTaskSession(log, task, session, state);
    return !running;
  });
  return running;
}
