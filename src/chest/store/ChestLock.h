#pragma once

// The chest's lock, held for the life of the object: waiting at most 1000 ms of the project clock, it throws
// 258 on a time-out and the wait's error when the wait fails (as it does before the store is open).

class ChestLockHold {
 public:
  ChestLockHold();
  ~ChestLockHold();
  ChestLockHold(const ChestLockHold&) = delete;
  ChestLockHold& operator=(const ChestLockHold&) = delete;
};
