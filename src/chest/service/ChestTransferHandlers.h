#pragma once

// The chest service's additions, for hosted use (the index kept loaded): a whole file in one call, or a file
// in pieces (a reservation, pieces added at its end, a completion with the entry's values). The client has
// already put the header in front and scrambled the content. Only a local caller may add, and only the caller
// that reserved a number may add pieces to it or complete it.

#include "chest/service/ChestCallerContext.h"
#include "chest/store/ChestSteps.h"
#include "crt/WinTypes.h"

DWORD s_AddFile(ChestCallerContext* caller, DWORD* number, const BYTE* data, DWORD length, const ChestValuePair* pairs,
                DWORD count);
// Reserves a number for a data file of `size` bytes and creates it empty; no entry yet.
DWORD s_NewFile(ChestCallerContext* caller, DWORD* number, DWORD size);
// A failed piece deletes the data file: the transfer is lost.
DWORD s_AppFile(ChestCallerContext* caller, DWORD number, const BYTE* data, DWORD length);
// Adds the entry once the data file holds exactly `size` bytes and still fits the limit; otherwise the data
// file is deleted (87 for a size that differs).
DWORD s_EndFile(ChestCallerContext* caller, DWORD number, DWORD size, const ChestValuePair* pairs, DWORD count);
