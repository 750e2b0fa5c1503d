#pragma once

// kdwCmnBS's identifier of the machine: a digest of the machine's own identity (the "MachineGuid" of
// HKEY_LOCAL_MACHINE\Software\Microsoft\Cryptography, as Windows keeps it), the same in every process.

#include "crt/WinTypes.h"

inline constexpr DWORD kHardwareIdSize = 32;

// `reserved` is 0. ERROR_SUCCESS with kHardwareIdSize bytes in `buffer`; ERROR_INSUFFICIENT_BUFFER for a
// smaller buffer; ERROR_FILE_NOT_FOUND when the machine has no identity.
DWORD GetHardwareId(DWORD reserved, BYTE* buffer, DWORD size);
