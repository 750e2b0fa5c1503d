#pragma once

// The chest of this machine's quarantined entries, kept in the process. A list is a snapshot taken when it is
// opened, so entries put meanwhile show in the next list only. Any thread may use it.

#include <vector>

#include "chest/ChestBackend.h"
#include "crt/Lock.h"

class LocalChest : public ChestBackend {
 public:
  static LocalChest& Instance();

  void Put(DWORD entryId);
  void Clear();

  DWORD GetHandle(DWORD mode, HANDLE* handle) override;
  DWORD OpenList(HANDLE handle, HANDLE* list) override;
  DWORD NextFile(HANDLE list, DWORD* entryId) override;
  void CloseList(HANDLE list) override;
  void FreeHandle(HANDLE handle) override;

 private:
  crt::Mutex lock_;
  std::vector<DWORD> entries_ ZM_GUARDED_BY(lock_);
};
