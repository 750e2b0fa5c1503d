#pragma once

// Statuses that tests queued for the next calls of named operations.

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "crt/WinTypes.h"

namespace enginesim {

class FailureInjector {
 public:
  void Inject(const std::string& operation, DWORD status);
  // The first status queued for the operation, removed from the queue; nothing when none is queued.
  std::optional<DWORD> Take(const std::string& operation);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<DWORD>> pending_;
};

}  // namespace enginesim
