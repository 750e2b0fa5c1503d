#pragma once

// What a handler received on a subscription's thread, for the test's thread to wait on and read.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace zsp::rpc::testing {

template <class Value>
class Recording {
 public:
  // Notifies under the lock, so that the test may let go of the recording as soon as it sees the value.
  void add(Value value) {
    std::lock_guard lock(mutex_);
    values_.push_back(std::move(value));
    changed_.notify_all();
  }
  void waitForSize(size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return values_.size() >= count; });
  }
  std::vector<Value> values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Value> values_;
};

}  // namespace zsp::rpc::testing
