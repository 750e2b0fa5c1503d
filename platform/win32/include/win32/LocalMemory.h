#pragma once

// The process heap's "local" blocks, which system calls hand out for the caller to free with LocalFree.

#include "crt/WinTypes.h"

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Only fixed blocks: the answer is the block's address. Null and ERROR_NOT_ENOUGH_MEMORY on failure.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success, as at home; freeing null is allowed.
HLOCAL LocalFree(HLOCAL memory);
