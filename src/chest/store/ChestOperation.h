#pragma once

// The frame of every chest operation: the lock, the index loaded for the operation's length when the store
// is used in process, one log line and a code for a failure, and after the lock is released the change
// notification when the operation changed the chest and succeeded.

#include <functional>

#include "chest/store/ChestFailure.h"
#include "crt/WinTypes.h"

struct ChestOperation {
  // The name in the log lines.
  const char* name;
  ChestCodes codes = ChestCodes::Passed;
  bool loadsIndex = true;
  bool notifiesChange = false;
  // Only a transfer's pieces go without: their data file is known to that transfer alone.
  bool takesLock = true;
};

// ERROR_SUCCESS or the failure's code.
DWORD chestRunOperation(const ChestOperation& operation, const std::function<void()>& work);
// For work that answers a status of its own (an entry that is missing, a restore that is forbidden) without
// failing: that status, or the failure's code. Only ERROR_SUCCESS notifies a change.
DWORD chestRunOperationWithStatus(const ChestOperation& operation, const std::function<DWORD()>& work);
