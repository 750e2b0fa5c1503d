#pragma once

// The chest client: a handle to the chest the engine service serves (or, in local mode, to the store of this
// process), lists of its entries, and the changes. Every operation answers 0 or an error code and logs its
// failures; 0x7FFF100B says that no chest service is there. The changing operations take the caller's settings
// password in the suite's encoding (null sends an empty one).

#include <array>
#include <cstdint>
#include <memory>

#include "chest/ChestList.h"
#include "chest/store/ChestSteps.h"
#include "crt/WinTypes.h"

// What a handle is in local mode: no service is involved.
inline const HANDLE kChestLocalHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(1234));
inline constexpr DWORD kChestNoService = 0x7FFF100B;
inline constexpr size_t kChestClientValueCount = 7;

// Only this machine's chest is served: a network address answers 1703.
DWORD chestGetHandle(LPCWSTR networkAddress, HANDLE* handle);
DWORD chestFreeHandle(HANDLE handle);

// In local mode the list of the store of this process, else the service's.
DWORD chestOpenList(HANDLE handle, ChestList** list);
DWORD chestOpenListRpc(HANDLE handle, ChestList** list);

DWORD chestAddFileRpc(HANDLE handle, LPCWSTR password, DWORD* number, LPCWSTR path,
                      const std::array<ChestValuePair, kChestClientValueCount>& pairs);
// Writes the entry's plain content to `target`, replacing it only by the whole content: a failed extraction
// leaves the target as it was, or absent.
DWORD GetFileFromChestRpc(HANDLE handle, DWORD number, LPCWSTR target);
DWORD chestDelFileRpc(HANDLE handle, LPCWSTR password, const DWORD* numbers, DWORD count);
DWORD chestSetValueRpc(HANDLE handle, LPCWSTR password, DWORD number, LPCWSTR name, LPCWSTR value);

// Give back what the client handed out on every way out.
struct ChestHandleCloser {
  void operator()(HANDLE handle) const { chestFreeHandle(handle); }
};
using UniqueChestHandle = std::unique_ptr<void, ChestHandleCloser>;
struct ChestListCloser {
  void operator()(ChestList* list) const { chestCloseList(list); }
};
using UniqueChestList = std::unique_ptr<ChestList, ChestListCloser>;
