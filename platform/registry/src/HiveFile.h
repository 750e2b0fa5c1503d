#pragma once

// One hive on disk with its parsed copy in memory. Reads answer the cached copy while the file is unchanged
// (same inode, size and change time); changes re-read the file under the hive's exclusive lock, apply, and
// replace the file by an atomic rename, so a writer never overwrites another process's newer values.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include <sys/stat.h>

#include "HiveKey.h"
#include "crt/WinTypes.h"

namespace registry {

class HiveFile {
 public:
  explicit HiveFile(std::filesystem::path file);

  // ERROR_SUCCESS with the current contents; ERROR_REGISTRY_CORRUPT when the file does not parse (it is
  // then left as it is), ERROR_CANTREAD when it cannot be read.
  DWORD Read(std::shared_ptr<const HiveKey>& contents);
  // `change` answers ERROR_SUCCESS to have its changes written, any other code to leave the hive alone.
  // A hive that cannot be written (a read-only folder, a full disk) answers the reason and stays as it was.
  DWORD Modify(const std::function<DWORD(HiveKey&)>& change);

 private:
  struct Stamp {
    ino_t inode = 0;
    off_t size = -1;
    int64_t changeTime = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };

  static Stamp StampOf(const struct stat& status);
  DWORD ReadFresh();
  DWORD Write(HiveKey&& contents);

  std::filesystem::path file_;
  std::filesystem::path lockFile_;
  std::mutex mutex_;
  Stamp stamp_;
  std::shared_ptr<const HiveKey> contents_;
};

}  // namespace registry
