#pragma once

// The file work the chest's data files and their transfers share: opening through the suite's file layer,
// reading in blocks, and a file that a failed step must not leave behind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

inline constexpr DWORD kChestOpenExistingForReading = 0x10080035;

// Throws a result that is not ERROR_SUCCESS.
void chestThrowIfFailed(DWORD result);
win32::UniqueHandle chestOpenWithSuite(LPCWSTR path, DWORD mode);
uint64_t chestFileSize(HANDLE file);
void chestWriteAll(HANDLE file, const uint8_t* bytes, DWORD count);
// Fills as much of the buffer as the file still holds: the bytes read, 0 at its end.
DWORD chestReadSome(HANDLE file, std::vector<uint8_t>& buffer);
// Turns a block of a data file back into content: the block's unscrambling, or every byte inverted for the
// older kind.
void chestRestoreBlock(uint8_t* bytes, DWORD count, bool scrambled);

// Deletes the file it names when it goes before Keep(): what a failed step began does not stay behind.
class ChestPartialFile {
 public:
  explicit ChestPartialFile(std::u16string path) : path_(std::move(path)) {}
  ~ChestPartialFile();
  ChestPartialFile(const ChestPartialFile&) = delete;
  ChestPartialFile& operator=(const ChestPartialFile&) = delete;

  void Hold(win32::UniqueHandle file) { file_ = std::move(file); }
  HANDLE get() const { return file_.get(); }
  void Close() { file_.reset(); }
  void Keep() {
    file_.reset();
    kept_ = true;
  }

 private:
  std::u16string path_;
  win32::UniqueHandle file_;
  bool kept_ = false;
};

// The content for a target goes to a fresh file beside it, which takes the target's place only when whole: a
// failed step leaves the target as it was and nothing of its own behind. Being in the target's folder, the fresh
// file is refused where the target would be (5 without the rights) and the move never crosses volumes.
class ChestReplacement {
 public:
  // Throws when no fresh file can be made in the target's folder.
  explicit ChestReplacement(std::u16string target);
  ~ChestReplacement() = default;
  ChestReplacement(const ChestReplacement&) = delete;
  ChestReplacement& operator=(const ChestReplacement&) = delete;

  HANDLE get() const { return fresh_->get(); }
  // Moves the whole content over the target; throws when it cannot.
  void Commit();

 private:
  std::u16string target_;
  std::u16string freshPath_;
  std::optional<ChestPartialFile> fresh_;
};
