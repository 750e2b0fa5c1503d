/*
 * Visits the scan tasks through one reused buffer, so a visitor must copy any task text it wants
 * to keep.
 */
#include "engine/ScanTaskEnumeration.h"

#include "crt/ErrorCodes.h"

DWORD ForEachScanTask(IZemroCore& core, const std::function<bool(LPCWSTR task)>& visit) {
  HANDLE find = nullptr;
  char16_t task[kTaskGuidSize] = {};
  DWORD status = core.FindFirstTask(&find, task, kTaskGuidSize);
  while (status == ERROR_SUCCESS && visit(task)) {
    status = core.FindNextTask(find, task, kTaskGuidSize);
  }
  return core.FindTaskClose(find);
}
