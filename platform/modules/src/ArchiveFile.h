#pragma once

// An opened resource module: its zip directory walked at load and each entry read from it whenever it is asked
// for. A module up to 64 MiB is held in memory as it is stored (compressed), a larger one is read through its file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unzip.h>

namespace modules {

class ArchiveFile {
 public:
  struct Bytes;

  // Null when the file is no readable archive.
  static std::unique_ptr<ArchiveFile> Open(const std::string& hostPath);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  bool GoToFirst();
  bool GoToNext();
  // The current entry's header, when its name is at most `longestName` bytes; its name exactly as stored.
  bool ReadCurrentName(size_t longestName, unz_file_info64& info, std::string& name);
  // False when the entry declares more than its stored stream could hold.
  bool DeclaresPossibleSize(const unz_file_info64& info) const;
  unz64_file_pos CurrentPosition();
  // The entry's bytes plus a NUL, when it holds exactly the size it declares and its checksum matches.
  std::optional<std::vector<uint8_t>> ReadAt(const unz64_file_pos& position);

 private:
  ArchiveFile(std::unique_ptr<Bytes> bytes, unzFile archive, uint64_t size);

  std::unique_ptr<Bytes> bytes_;
  unzFile archive_;
  uint64_t size_;
};

}  // namespace modules
