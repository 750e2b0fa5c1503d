#pragma once

// A directory that tests script: while it lives, "Activeds.dll" loads and the path-name class is registered;
// "GC:" opens a container with one child whose search answers the scripted rows. Without it the library
// is missing, as on a machine outside a domain.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/Unknown.h"

namespace adsi {

struct DirectoryRow {
  std::u16string distinguishedName;
  // The type the "distinguishedName" column reports (ADSTYPE_DN_STRING for a proper row).
  int columnType = 1;
};

struct DirectoryScript {
  std::vector<DirectoryRow> rows;
  // The status of opening "GC:".
  HRESULT openStatus = S_OK;
  // How many children the global catalogue has (one is a directory to search).
  int children = 1;
  // The status of setting the path-name object's display type.
  HRESULT pathnameStatus = S_OK;
  // When set, GetNextRow answers this status once the rows before that index were read.
  std::optional<size_t> failingRow;
  HRESULT rowFailure = E_FAIL;
};

// What the program did with the directory.
struct DirectoryUse {
  int opens = 0;
  std::u16string openedPath;
  DWORD authentication = 0;
  std::u16string filter;
  std::vector<std::u16string> attributes;
  std::vector<std::pair<int, DWORD>> preferences;
  size_t rowsRead = 0;
  // Objects and handles still held: each should be 0 when the program is done.
  int liveObjects = 0;
  int openSearches = 0;
};

class ScriptedDirectory {
 public:
  explicit ScriptedDirectory(DirectoryScript script);
  ~ScriptedDirectory();
  ScriptedDirectory(const ScriptedDirectory&) = delete;
  ScriptedDirectory& operator=(const ScriptedDirectory&) = delete;

  DirectoryUse Use() const;

 private:
  struct Installation;
  std::unique_ptr<Installation> installation_;
};

}  // namespace adsi
