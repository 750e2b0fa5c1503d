#pragma once

// The filler file that takes a drive's free space while it is wiped.

#include <cstdint>
#include <string>

#include "enginesim/shredder/ShredTargets.h"

namespace enginesim::shredder {

struct FreeSpaceFill {
  std::u16string fillerPath;
  // Grown up to this or until the disk is full.
  uint64_t bytes = 0;
};

// A fresh name in the drive's folder, as large as the drive's free space (the drive table's figure), but never
// more than 64 MiB: the host's disk is shared with everything else.
FreeSpaceFill FreeSpaceFillFor(const ShredTarget& drive);

}  // namespace enginesim::shredder
