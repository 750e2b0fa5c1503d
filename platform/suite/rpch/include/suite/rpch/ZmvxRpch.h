#pragma once

// The engine-call library as the program calls it: the disk queries, each taking a volume's device path
// ("\\.\D:") and answered from the drive table of the file-system layer, so no disk is opened; and the run of a
// system component.

#include <string>
#include <vector>

#include "crt/WinTypes.h"

// The disk's IDENTIFY DEVICE data: `solidState` 1 when word 217 (rotation rate) is 1, `trimSupported` 1 when
// bit 0 of word 169 is set. ERROR_SUCCESS; ERROR_INVALID_PARAMETER for a path that names no volume or null
// answers, ERROR_FILE_NOT_FOUND for a drive that is not there, ERROR_NOT_SUPPORTED for a disk without
// IDENTIFY data.
DWORD ZmvxRpcGetATAdiskInfo(LPCWSTR devicePath, DWORD* solidState, DWORD* trimSupported);

// Reads `count` blocks of `blockSize` bytes and answers the drive's figure in `value`. ERROR_SUCCESS;
// ERROR_INVALID_PARAMETER as above or for no blocks, ERROR_FILE_NOT_FOUND for a drive that is not there,
// ERROR_NOT_SUPPORTED for a drive that cannot be measured.
DWORD ZmvxRpcDiskReadBenchmark(LPCWSTR devicePath, float* value, DWORD blockSize, DWORD count);

// Has the engine run one of its system components (`kind` 1, the component's number, `flags` 0). No engine
// runs anything here: each call is recorded and answered as set, ERROR_SUCCESS until then.
DWORD ZmvxRpcRunSystemComponent(DWORD kind, DWORD component, DWORD flags);

namespace suite::rpch {

void SetRunSystemComponentAnswer(DWORD answer);
// "kind, component, flags" of every call since the last clear.
std::vector<std::string> RunSystemComponentCalls();
void ClearRunSystemComponentCalls();

}  // namespace suite::rpch
