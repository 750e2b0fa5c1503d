#pragma once

// The table behind HKEY values: the predefined roots and the keys opened from them. A handle names a
// hive and a path in it, so a key deleted by another process is noticed at the next use.

#include <memory>
#include <string>
#include <vector>

#include "HiveFile.h"
#include "crt/WinTypes.h"

namespace registry {

enum class HiveName { Machine, User };

struct OpenKey {
  HiveName hive = HiveName::Machine;
  std::vector<std::u16string> path;
  DWORD access = 0;
  bool predefined = false;
};

// Null for a handle that is neither a predefined root nor open.
std::shared_ptr<const OpenKey> LookUpKey(HKEY key);
HKEY InsertKey(OpenKey key);
bool RemoveKey(HKEY key);

// The hive of the current prefix.
HiveFile& HiveOf(HiveName hive);

}  // namespace registry
