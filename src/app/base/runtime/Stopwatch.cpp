/*
 * Reads the performance counter at construction and at each query, and turns the difference into
 * whole milliseconds.
 */
#include "app/base/runtime/Stopwatch.h"

#include "win32/MultimediaTimers.h"

namespace {

int64_t CurrentCount() {
  LARGE_INTEGER count{};
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

}  // namespace

Stopwatch::Stopwatch() : start_(CurrentCount()) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  frequency_ = frequency.QuadPart;
}

// Multiplying first keeps short spans: 15,000 ticks at 10,000,000 a second give 1, not 0.
int64_t Stopwatch::ElapsedMs() const { return (CurrentCount() - start_) * 1000 / frequency_; }
