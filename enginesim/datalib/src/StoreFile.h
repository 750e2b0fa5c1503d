#pragma once

// The simulated engine's persistent stores: UTF-8 text of "[section]" headers and "key=value" lines. Names
// ignore the case of ASCII letters. "%", line breaks, and in names "=", "[" and "]", are written as "%"
// and two hexadecimal digits, so any text survives a round trip. A store without a file keeps its values
// in memory only.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

struct IgnoreAsciiCaseLess {
  bool operator()(const std::string& left, const std::string& right) const;
};

class StoreFile {
 public:
  explicit StoreFile(std::optional<std::filesystem::path> file);

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  // ERROR_SUCCESS, or ERROR_CANTWRITE when the file could not be written (the value is then not kept).
  DWORD Set(const std::string& section, const std::string& key, const std::string& value);

 private:
  using Values = std::map<std::string, std::string, IgnoreAsciiCaseLess>;
  using Sections = std::map<std::string, Values, IgnoreAsciiCaseLess>;

  void Read();
  bool Write(const Sections& sections) const;

  std::optional<std::filesystem::path> file_;
  Sections sections_;
};

}  // namespace enginesim
