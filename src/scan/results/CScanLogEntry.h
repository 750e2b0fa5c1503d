#pragma once

// One finished scan session as a row of the scan history: the task, when it ran and its verdict in the cells,
// and the session's counters for the details beside the grid.

#include <cstdint>
#include <string>

#include "behaviors/CVGridRow.h"
#include "crt/WinTypes.h"

class CScanLogEntry : public CVGridRow {
 public:
  CScanLogEntry() { texts.resize(3); }

  // The cells, and "red" on a row whose session found infected objects.
  void FillCells(HELEMENT row) const override;

  DWORD sessionId = 0;
  DWORD sessionState = 0;
  std::u16string taskId;
  int64_t startTime = 0;
  DWORD verdict = 0;
  int64_t filesScanned = 0;
  int64_t foldersScanned = 0;
  int64_t dataScanned = 0;
  int64_t infectedCount = 0;
  DWORD runTime = 0;
};
