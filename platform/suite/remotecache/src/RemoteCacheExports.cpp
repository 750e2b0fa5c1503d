// The library's entry points over RemoteCacheStore. A session handle is the address of its store.

#include "suite/RemoteCacheExports.h"

#include <memory>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/RemoteCacheStore.h"

namespace {

// The cast checks nothing: the handle must come from kdwRemCacheInitialize and not yet have been
// given to kdwRemCacheUninitialize. The entry points themselves turn away only null.
suite::RemoteCacheStore* StoreOf(HANDLE session) { return static_cast<suite::RemoteCacheStore*>(session); }

// The result counts only when `valid` is true. The high half is widened before the shift, since
// shifting a 32-bit value by 32 is undefined.
uint64_t FileTimeOf(const SYSTEMTIME& time, bool& valid) {
  FILETIME fileTime{};
  valid = SystemTimeToFileTime(&time, &fileTime) != FALSE;
  return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) DWORD kdwRemCacheInitialize(LPCWSTR cacheFile, HANDLE* session) {
  if (cacheFile == nullptr || session == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // Owned here until the store has opened, so a failed open frees it and leaves `*session`
  // untouched.
  auto store = std::make_unique<suite::RemoteCacheStore>();
  const DWORD opened = store->Open(std::u16string_view(cacheFile, crt::WideLength(cacheFile)));
  if (opened != ERROR_SUCCESS) {
    return opened;
  }
  *session = store.release();
  return ERROR_SUCCESS;
}

__attribute__((visibility("default"))) DWORD kdwRemCacheUninitialize(HANDLE session) {
  if (session == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // No other call may be using the session now or use it later. Nothing needs saving, as each
  // write has already stored the file.
  delete StoreOf(session);
  return ERROR_SUCCESS;
}

__attribute__((visibility("default"))) DWORD kdwRemCacheReadToBuffer(HANDLE session, LPCWSTR url, BYTE* buffer,
                                                                     DWORD* size, DWORD) {
  if (session == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // `buffer` may be null, which is how a caller asks for the size alone.
  if (url == nullptr || size == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return StoreOf(session)->Read(std::u16string_view(url, crt::WideLength(url)), buffer, size);
}

__attribute__((visibility("default"))) DWORD kdwRemCacheWriteFromBuffer(HANDLE session, LPCWSTR url, const BYTE* data,
                                                                        DWORD size, const SYSTEMTIME* expiry, DWORD) {
  if (session == nullptr) {
    return ERROR_INVALID_HANDLE;
  }
  // Null data is accepted with size 0 and stores an empty entry.
  if (url == nullptr || expiry == nullptr || (data == nullptr && size != 0)) {
    return ERROR_INVALID_PARAMETER;
  }
  // Converted before the store is touched, so a date that does not convert leaves the cache and
  // its file as they were.
  bool valid = false;
  const uint64_t expiryTime = FileTimeOf(*expiry, valid);
  if (!valid) {
    return ERROR_INVALID_PARAMETER;
  }
  return StoreOf(session)->Write(std::u16string_view(url, crt::WideLength(url)), data, size, expiryTime);
}

}  // extern "C"

// Checked against the types the program looks the entry points up as.
static_assert(std::is_same_v<decltype(&kdwRemCacheInitialize), KdwRemCacheInitialize>);
static_assert(std::is_same_v<decltype(&kdwRemCacheUninitialize), KdwRemCacheUninitialize>);
static_assert(std::is_same_v<decltype(&kdwRemCacheReadToBuffer), KdwRemCacheReadToBuffer>);
static_assert(std::is_same_v<decltype(&kdwRemCacheWriteFromBuffer), KdwRemCacheWriteFromBuffer>);
