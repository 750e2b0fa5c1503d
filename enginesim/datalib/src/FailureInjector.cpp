/*
 * Keeps one first-in, first-out queue of statuses per operation name under a mutex, so two
 * statuses injected for one operation come back in that order, one per Take.
 */
#include "FailureInjector.h"

namespace enginesim {

void FailureInjector::Inject(const std::string& operation, DWORD status) {
  std::lock_guard lock(mutex_);
  pending_[operation].push_back(status);
}

std::optional<DWORD> FailureInjector::Take(const std::string& operation) {
  std::lock_guard lock(mutex_);
  const auto found = pending_.find(operation);
  if (found == pending_.end() || found->second.empty()) {
    return std::nullopt;
  }
  const DWORD status = found->second.front();
  found->second.pop_front();
  return status;
}

}  // namespace enginesim
