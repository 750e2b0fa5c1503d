#pragma once

// COM's per-thread initialisation and its task allocator. A thread joins one apartment model with its
// first CoInitialize(Ex); later calls with the same model answer S_FALSE and are counted, a call with the
// other model answers RPC_E_CHANGED_MODE and is not counted. Each counted call needs one CoUninitialize.

#include <cstddef>

#include "com/Unknown.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
inline constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// OLE's initialisation is an apartment-threaded CoInitialize here.
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);
HRESULT CoGetMalloc(DWORD context, IMalloc** malloc);

namespace com {

// Whether the calling thread has initialised COM (with either model).
bool IsComInitialized();
// How many threads of the process have COM initialised now: a thread that ends without uninitialising stays
// counted, as its apartment stays at home.
size_t ComInitializedThreads();

}  // namespace com
