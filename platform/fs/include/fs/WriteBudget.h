#pragma once

// For tests of what a full disk or a writer's crash does: while a WriteBudget lives, WriteFile in this
// process puts only `bytes` more bytes on disk. The write that would pass them writes what still fits,
// then runs `whenSpent` and fails with the code it answers, as a full disk fails a write part-way.

#include <cstdint>
#include <functional>

#include "crt/WinTypes.h"

namespace fs {

class WriteBudget {
 public:
  explicit WriteBudget(uint64_t bytes, std::function<DWORD()> whenSpent = DiskFull);
  ~WriteBudget();
  WriteBudget(const WriteBudget&) = delete;
  WriteBudget& operator=(const WriteBudget&) = delete;

  static DWORD DiskFull();
};

}  // namespace fs
