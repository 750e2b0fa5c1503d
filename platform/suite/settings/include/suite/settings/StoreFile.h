#pragma once

// A settings store kept in one file: UTF-8 text of "[section]" headers and "key=value" lines. Names ignore
// the case of ASCII letters. "%", line breaks, and in names "=", "[" and "]", are written as "%" and two
// hexadecimal digits, so any text survives a round trip. Several processes share a file: a read sees the
// file as the last finished write left it, and a write changes it under the file's lock, re-read first,
// then replaced whole through a temporary file and a rename. A store without a file keeps its values in
// memory only.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>

#include "crt/WinTypes.h"

namespace suite::settings {

struct IgnoreAsciiCaseLess {
  bool operator()(const std::string& left, const std::string& right) const;
};

class StoreFile {
 public:
  explicit StoreFile(std::optional<std::filesystem::path> file);

  std::optional<std::string> Get(const std::string& section, const std::string& key);
  // ERROR_SUCCESS, or ERROR_CANTWRITE when the file could not be written (the value is then not kept).
  DWORD Set(const std::string& section, const std::string& key, const std::string& value);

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

  void RefreshIfChanged();
  void Read();
  bool Write(const Sections& sections) const;

  std::optional<std::filesystem::path> file_;
  std::optional<Version> version_;
  Sections sections_;
};

}  // namespace suite::settings
