#pragma once

// The cache's storage: entries by URL with their expiry, kept in one file of the machine prefix and written
// anew (through a temporary file and a rename) after every change.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace suite {

class RemoteCacheStore {
 public:
  // 0, or the error of mapping the Windows path; a missing or unreadable file starts an empty cache.
  DWORD Open(std::u16string_view windowsPath);

  DWORD Read(std::u16string_view url, BYTE* buffer, DWORD* size);
  // `expiry`: 100-ns units since 1601 (UTC).
  DWORD Write(std::u16string_view url, const BYTE* data, DWORD size, uint64_t expiry);

 private:
  struct Entry {
    uint64_t expiry = 0;
    std::vector<BYTE> data;
  };

  void LoadFile();
  DWORD SaveFile() const;

  std::mutex mutex_;
  std::filesystem::path file_;
  std::map<std::u16string, Entry> entries_;
};

}  // namespace suite
