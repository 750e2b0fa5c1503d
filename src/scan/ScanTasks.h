#pragma once

// What the program knows of the engine's scan tasks: the built-in quick scan, the states of a task's
// sessions and the query for an active one.

#include <cstdint>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroLog.h"

inline constexpr const char16_t* kQuickScanTaskId = u"{93876F24-B4F5-4dbc-97B9-762CD8066719}";

// The state of a task's session; running, paused and suspended are its active states.
enum ScanTaskState : int32_t {
  kScanTaskReady = 0,
  kScanTaskRunning = 1,
  kScanTaskPaused = 2,
  kScanTaskSuspended = 3,
  kScanTaskCanceled = 4,
  kScanTaskComplete = 5,
};

// Identifiers are compared exactly: the built-in ones are mixed case.
bool IsQuickScanTask(LPCWSTR task);

// True when some session of the task is active. The id and state of the last session read are handed out
// either way; a failed query reads no session.
bool FindActiveTaskSession(IZemroLog& log, LPCWSTR task, int32_t& session, int32_t& state);
