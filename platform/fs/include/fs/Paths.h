#pragma once

// Path helpers of the home platform over the machine prefix. Lengths follow the home rule: the answer is
// the length copied without the terminator, or the size needed with it when the buffer is too small.

#include "crt/WinTypes.h"

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// Creates "<path>\<first three characters of prefix><hex number>.tmp" when `unique` is 0 and answers the number.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR pathName);
// There are no short names here: both answer the normalised long path of an existing file.
DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD bufferLength);
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD bufferLength);
