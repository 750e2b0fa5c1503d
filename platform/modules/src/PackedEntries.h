#pragma once

// The resource entries of a module, each inflated and checked the first time it is asked for: a run uses few of
// a module's pages, styles and pictures, and the others stay as the archive stores them. An entry that does not
// read back whole (its data damaged or not the size its header declares) is answered as missing.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ArchiveFile.h"
#include "crt/Lock.h"
#include "modules/ResourceArchive.h"

namespace modules {

class PackedEntries {
 public:
  explicit PackedEntries(std::unique_ptr<ArchiveFile> file);
  ~PackedEntries();
  PackedEntries(const PackedEntries&) = delete;
  PackedEntries& operator=(const PackedEntries&) = delete;

  void Add(const std::u16string& type, const std::u16string& name, const unz64_file_pos& position);
  bool HasType(std::u16string_view type);
  // Stays valid as long as the entries do.
  const ResourceEntry* Find(std::u16string_view type, std::u16string_view name);

 private:
  struct Packed {
    unz64_file_pos position{};
    std::optional<ResourceEntry> read;
    bool unreadable = false;
  };

  crt::Mutex lock_;
  std::unique_ptr<ArchiveFile> file_ ZM_GUARDED_BY(lock_);
  std::map<std::u16string, std::map<std::u16string, Packed, std::less<>>, std::less<>> types_ ZM_GUARDED_BY(lock_);
};

}  // namespace modules
