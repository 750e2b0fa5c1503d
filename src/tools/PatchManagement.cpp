/*
 * Counts rescan requests in one process-wide atomic, so threads can ask and read without a lock.
 */
#include "tools/PatchManagement.h"

#include <atomic>

namespace patchmgmt {
namespace {

std::atomic<size_t> rescans{0};

}  // namespace

void RescanPagePatchMgmt() { ++rescans; }

size_t RequestedRescans() { return rescans; }

void ResetRequestedRescans() { rescans = 0; }

}  // namespace patchmgmt
