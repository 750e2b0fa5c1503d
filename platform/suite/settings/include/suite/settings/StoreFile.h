#pragma once

// A settings store kept in one file: UTF-8 text of "[section]" headers and "key=value" lines. Names ignore
// the case of ASCII letters. "%", line breaks, and in names "=", "[" and "]", are written as "%" and two
// hexadecimal digits, so any text survives a round trip. Several processes share a file: a read sees the
// file as the last finished write left it, and a write changes it under the file's lock, re-read first,
// then replaced whole through a temporary file and a rename. The file is parsed once and again only after
// another writer replaced it (its identity, size or time changed); a store's own write keeps what it wrote.
// A file past kLargestStoreBytes is damaged: it is logged and reads find nothing in it; the next write moves it
// aside to the same name ending in ".damaged" and starts the store anew. A store without a file keeps its
// values in memory only. A store given a BackgroundSync leaves the flush of each replaced file to it, so a write
// returns once the file is in place rather than once it is on the disk.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

#include "crt/WinTypes.h"

namespace suite::settings {

class BackgroundSync;

struct IgnoreAsciiCaseLess {
  bool operator()(const std::string& left, const std::string& right) const;
};

// Far more than every setting of the suite takes; parsing a larger file at each change would stall every reader.
inline constexpr uint64_t kLargestStoreBytes = 8 * 1024 * 1024;

class StoreFile {
 public:
  explicit StoreFile(std::optional<std::filesystem::path> file, BackgroundSync* sync = nullptr);

  std::optional<std::string> Get(const std::string& section, const std::string& key);
  // ERROR_SUCCESS, or ERROR_CANTWRITE when the file could not be written or would pass kLargestStoreBytes (the
  // value is then not kept).
  DWORD Set(const std::string& section, const std::string& key, const std::string& value);
  // How many times the file was parsed whole, so tests can tell a kept store from one parsed again.
  uint64_t Parses() const { return parses_; }

 private:
  using Values = std::map<std::string, std::string, IgnoreAsciiCaseLess>;
  using Sections = std::map<std::string, Values, IgnoreAsciiCaseLess>;
  // What tells one written version of the file from another (an inode number alone can come back).
  struct Version {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t seconds = 0;
    long nanoseconds = 0;
    bool operator==(const Version&) const = default;
  };

  std::optional<Version> CurrentVersion() const;
  void RefreshIfChanged();
  void Read();
  bool MoveDamagedAside();
  bool Write() const;

  std::optional<std::filesystem::path> file_;
  BackgroundSync* sync_;
  std::optional<Version> version_;
  Sections sections_;
  bool damaged_ = false;
  uint64_t parses_ = 0;
};

}  // namespace suite::settings
