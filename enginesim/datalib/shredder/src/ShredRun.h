#pragma once

// One shredding job's work on its thread: lists the items, overwrites and removes them, counts the bytes
// written for the percentage, journals each item and appends what failed to the user's shredder log.

#include <cstdint>
#include <random>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "ItemFolder.h"
#include "crt/ErrorCodes.h"
#include "enginesim/shredder/ShredItems.h"
#include "enginesim/shredder/Shredder.h"
#include "win32/UniqueHandle.h"

namespace enginesim::shredder {

class ShredRun {
 public:
  ShredRun(ShredderReports& reports, const WriteObserver& observer, std::stop_token stop);

  // True when every item was shredded and nobody cancelled.
  bool Run(const ShredJob& job);

 private:
  struct PassResult {
    DWORD error = ERROR_SUCCESS;
    uint64_t written = 0;
  };

  void Shred(const ShredItem& item);
  void ShredFile(const ShredItem& item);
  void FillFreeSpace(const FreeSpaceFill& fill);
  void RemoveFolder(const ShredItem& item);
  void RemoveLink(const ShredItem& item);
  // Writes pass `pass` over the first `size` bytes; a growing pass stops without error where the disk is full.
  PassResult WritePass(HANDLE file, const std::u16string& path, int pass, uint64_t size, bool growing);
  // Passes `firstPass` and on over `size` bytes, each flushed: ERROR_SUCCESS, ERROR_CANCELLED or the error.
  DWORD Overwrite(HANDLE file, const std::u16string& path, int firstPass, uint64_t size);
  // Truncates, renames at random in its folder and removes the file; `file` is closed on the way.
  void Remove(win32::UniqueHandle& file, ItemFolder& folder, const std::u16string& path);
  void Count(uint64_t bytes);
  void Journal(const std::u16string& path, const std::string& what);
  void Fail(const std::u16string& path, DWORD error);
  // An item left alone on purpose, with the reason the journal and the user's log give.
  void Refuse(const std::u16string& path, const std::string& why);
  bool Stopped() const { return stop_.stop_requested(); }
  std::u16string RandomName();
  void AppendToUserLog() const;

  ShredderReports& reports_;
  const WriteObserver& observer_;
  std::stop_token stop_;
  DWORD algorithm_ = 2;
  int passes_ = 1;
  std::mt19937_64 random_;
  std::vector<unsigned char> buffer_;
  uint64_t total_ = 0;
  uint64_t done_ = 0;
  int32_t percent_ = -1;
  // Each item not shredded, with what the user's log says about it.
  std::vector<std::pair<std::u16string, std::string>> failures_;
};

}  // namespace enginesim::shredder
