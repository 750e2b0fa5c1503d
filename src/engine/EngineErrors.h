#pragma once

// Status codes of the engine-side helpers that the shared list does not carry.

#include "crt/ErrorCodes.h"

// Kernel-style status values, as the GUID text functions answer them.
using NTSTATUS = LONG;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
