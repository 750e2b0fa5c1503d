#pragma once

// The record of an engine task's session as the clean-up service's tasks keep it: the first session of the task,
// read with one step of the log's enumeration.

#include <cstdint>

#include "crt/WinTypes.h"

class IZemroLog;

// The session's id, 0 when the task has none (the outs are then 0 too). `guidLength` is the size in characters of
// the buffer the task's GUID is handed over in. `counter` is the session's progress or phase counter; `first` and
// `second` its first two counts (the rescue disc's stage is the first).
int32_t ReadTaskSessionRecord(IZemroLog& log, LPCWSTR task, DWORD guidLength, int32_t& status, int32_t& counter,
                              int64_t& first, int64_t& second);
