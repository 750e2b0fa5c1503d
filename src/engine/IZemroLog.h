#pragma once

// The engine's log as the data library hands it out (kdwGetLog), never deleted by the caller.
// Enumerations: a find-first operation binds the caller's output fields and gives a handle; FindNext
// fills them with the next record and answers ERROR_NO_MORE_ITEMS (259) at the end; FindClose ends the
// enumeration on every path.
// Counts are kept per period: 0 day, 1 week, 2 month, 3 year.

#include "crt/WinTypes.h"

class IZemroLog {
 public:
  virtual DWORD FindNext(HANDLE find) = 0;
  virtual DWORD FindClose(HANDLE find) = 0;
  // A null provider counts every provider; either out-field may be null when its count is not wanted.
  virtual DWORD GetProviderCounts(LPCWSTR provider, DWORD period, DWORD* scanned, DWORD* detected) = 0;
  // Answers ERROR_NOT_FOUND for a counter the log does not keep.
  virtual DWORD GetCounter(LPCWSTR name, DWORD period, DWORD* value) = 0;

 protected:
  virtual ~IZemroLog() = default;
};
