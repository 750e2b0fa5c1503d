#pragma once

// Where the chest client's calls go. The local chest serves them unless another backend is in use, as the
// quarantine's service does when it runs out of process.

#include "crt/WinTypes.h"

class ChestBackend {
 public:
  virtual ~ChestBackend() = default;

  virtual DWORD GetHandle(DWORD mode, HANDLE* handle) = 0;
  virtual DWORD OpenList(HANDLE handle, HANDLE* list) = 0;
  // ERROR_NO_MORE_FILES (18) after the last entry.
  virtual DWORD NextFile(HANDLE list, DWORD* entryId) = 0;
  virtual void CloseList(HANDLE list) = 0;
  virtual void FreeHandle(HANDLE handle) = 0;
};
