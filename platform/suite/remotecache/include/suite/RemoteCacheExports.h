#pragma once

// The entry points of the suite's remote-content cache library ("kdwRemoteCache.dll"), as the program
// looks them up by name. Every answer is 0 or a Windows error code: 87 bad arguments, 6 an unknown session,
// 122 a buffer too small (the size then holds the needed size), 259 the URL is not cached, 1931 its entry
// has expired (expired entries go with the next write).

#include "crt/WinTypes.h"

extern "C" {

using KdwRemCacheInitialize = DWORD (*)(LPCWSTR cacheFile, HANDLE* session);
using KdwRemCacheUninitialize = DWORD (*)(HANDLE session);
// With no buffer, or one too small, `size` receives the entry's size.
using KdwRemCacheReadToBuffer = DWORD (*)(HANDLE session, LPCWSTR url, BYTE* buffer, DWORD* size, DWORD flags);
using KdwRemCacheWriteFromBuffer = DWORD (*)(HANDLE session, LPCWSTR url, const BYTE* data, DWORD size,
                                             const SYSTEMTIME* expiry, DWORD flags);

}  // extern "C"
