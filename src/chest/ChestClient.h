#pragma once

// The chest client's calls, as the quarantine's users make them: a handle, a list of its entries, then each
// entry in turn. Every list opened is closed and every handle taken is freed.

#include "chest/ChestBackend.h"
#include "crt/WinTypes.h"

DWORD chestGetHandle(DWORD mode, HANDLE* handle);
DWORD chestOpenList(HANDLE handle, HANDLE* list);
// ERROR_NO_MORE_FILES (18) after the last entry.
DWORD chestNextFile(HANDLE list, DWORD* entryId);
void chestCloseList(HANDLE list);
void chestFreeHandle(HANDLE handle);

// Sends the calls to backend from now on; nullptr returns them to the local chest. The caller keeps the
// backend alive while it is in use and swaps it only when no handle is open.
void UseChestBackend(ChestBackend* backend);
