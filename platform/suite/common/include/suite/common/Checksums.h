#pragma once

// kdwCmnIS's checksums.

#include "crt/WinTypes.h"

// CRC-32C (Castagnoli, reflected, initial and final value all ones): "123456789" gives 0xE3069283.
DWORD crcGenerate32c(const void* data, DWORD size);
// SHA-1 of the bytes into 20 bytes: ERROR_SUCCESS, or ERROR_INVALID_PARAMETER for missing pointers.
DWORD sha1GenerateHash(const BYTE* bytes, DWORD length, BYTE* digest);
// The machine-data digest (MD5) of the bytes into `digest` of 16 bytes: ERROR_SUCCESS, or
// ERROR_INVALID_PARAMETER for missing pointers.
inline constexpr DWORD kMdaDigestSize = 16;
DWORD mdaGenerate(const void* data, DWORD size, BYTE* digest);
