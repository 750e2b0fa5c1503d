#pragma once

// The chest service's handlers that read the chest without changing it: the index in pieces, a data file in
// pieces as stored, and the room left. `caller` is null for in-process callers.

#include <cstdint>

#include "chest/service/ChestCallerContext.h"
#include "crt/WinTypes.h"

// At offset 0 an index smaller than `*size` comes whole with no snapshot; otherwise a fresh snapshot of the
// index is taken and its number put in `*snapshot`, and the pieces are read from it until a short piece, which
// deletes it. `*size` becomes the bytes read. A snapshot of another caller answers 5.
DWORD s_GetList(ChestCallerContext* caller, DWORD* snapshot, BYTE* buffer, DWORD offset, DWORD* size);
// Up to `*size` bytes of the entry's data file from `offset`, as stored; `*size` becomes the bytes read.
DWORD s_GetFile(DWORD number, BYTE* buffer, DWORD offset, DWORD* size);
// The bytes that may still be added: the free bytes of the chest's volume, or less when the limit leaves less
// (negative for a chest over its limit); 0 when anything fails.
int64_t s_GetChestSpace();
