#pragma once

// The engine-call library's disk queries. Each takes a volume's device path ("\\.\D:"); the answers come from
// the drive table of the file-system layer, so no disk is opened.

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
