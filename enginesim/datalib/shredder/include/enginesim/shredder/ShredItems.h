#pragma once

// The items a shredding job works through, in order: each target with what it holds, a folder's content depth
// first before the folder itself. Links are items of their own and never followed.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "enginesim/shredder/ShredTargets.h"

namespace enginesim::shredder {

struct ShredItem {
  enum class Kind { kFile, kFolder, kLink, kMissing, kUnsupported };
  Kind kind = Kind::kMissing;
  std::u16string windowsPath;
  std::filesystem::path host;
  uint64_t size = 0;
};

// With `keepTargetFolders` a folder target is emptied but stays (a drive's folder).
std::vector<ShredItem> ListShredItems(const std::vector<ShredTarget>& targets, bool keepTargetFolders);

}  // namespace enginesim::shredder
