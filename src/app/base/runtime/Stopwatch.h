#pragma once

// Milliseconds since the watch was made, on the performance counter.

#include <cstdint>

class Stopwatch {
 public:
  Stopwatch();

  int64_t ElapsedMs() const;

 private:
  int64_t frequency_ = 0;
  int64_t start_ = 0;
};
