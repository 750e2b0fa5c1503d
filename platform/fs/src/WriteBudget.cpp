/*
 * Holds one process-wide limit on how many bytes writes may still take, so that a full disk can be
 * simulated. A writer asks TakeFromWriteBudget how much it may write and WriteBudgetSpent for the
 * error to report; without a budget the whole request is granted.
 */
#include "fs/WriteBudget.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "FsSupport.h"
#include "crt/ErrorCodes.h"

namespace fs {
namespace {

std::mutex g_budgetMutex;
std::optional<uint64_t> g_remaining;
std::function<DWORD()> g_whenSpent;

}  // namespace

WriteBudget::WriteBudget(uint64_t bytes, std::function<DWORD()> whenSpent) {
  std::lock_guard lock(g_budgetMutex);
  g_remaining = bytes;
  g_whenSpent = std::move(whenSpent);
}

WriteBudget::~WriteBudget() {
  std::lock_guard lock(g_budgetMutex);
  g_remaining.reset();
  g_whenSpent = nullptr;
}

DWORD WriteBudget::DiskFull() { return ERROR_DISK_FULL; }

DWORD TakeFromWriteBudget(DWORD wanted) {
  std::lock_guard lock(g_budgetMutex);
  if (!g_remaining) {
    return wanted;
  }
  // With 6 bytes left, a request for 3 gets 3, and a following request for 6 gets the last 3.
  const auto granted = static_cast<DWORD>(std::min<uint64_t>(wanted, *g_remaining));
  *g_remaining -= granted;
  return granted;
}

DWORD WriteBudgetSpent() {
  std::function<DWORD()> whenSpent;
  {
    std::lock_guard lock(g_budgetMutex);
    whenSpent = g_whenSpent;
  }
  // Outside the lock: a test's hook may wait to be killed.
  return whenSpent ? whenSpent() : ERROR_DISK_FULL;
}

}  // namespace fs
