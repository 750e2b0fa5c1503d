#pragma once

// One pinned application of the safe-browsing desktop's taskbar and the packed buffer the engine exchanges the list
// in: little-endian records of a 32-byte head (distance to the next record, predefined, shown, three words this
// program keeps but does not read, the byte offsets of the display name and of the path) followed by the two
// zero-terminated UTF-16 texts. The buffer comes with its size in bytes, and the reader checks every distance,
// offset and terminator against it: it stops at the first record that breaks one, keeping those before.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace sandbox {

inline constexpr size_t kTaskbarAppHeadSize = 32;
// The head and the terminators of both texts.
inline constexpr size_t kTaskbarAppLeastSize = kTaskbarAppHeadSize + 4;

struct TaskbarAppRecord {
  // Supplied by the engine: shown as "predefined" and never unpinned.
  uint32_t predefined = 0;
  uint32_t shown = 0;
  std::array<uint32_t, 3> reserved{};
  // Empty: the name comes from the path.
  std::u16string name;
  std::u16string path;

  // 36 + 2 × (name + path): the head and both texts with their terminators.
  size_t Size() const { return kTaskbarAppLeastSize + 2 * (name.size() + path.size()); }
  bool operator==(const TaskbarAppRecord&) const = default;
};

// The records in buffer order, up to the first that does not fit the buffer or its own distance.
std::vector<TaskbarAppRecord> ReadTaskbarApps(std::span<const BYTE> buffer);
// The records one after another, the name of each at 32 and its path right after; each distance is the record's
// size, 0 in the last. No record: no byte.
std::vector<BYTE> BuildTaskbarApps(const std::vector<TaskbarAppRecord>& records);

}  // namespace sandbox
