#pragma once

// What the start asks of the software updater's page: a rescan. The page's behaviour comes with the updater;
// until then each request is counted, so the start's request can be seen.

#include <cstddef>

namespace patchmgmt {

void RescanPagePatchMgmt();
// The rescans asked for since the last reset.
size_t RequestedRescans();
void ResetRequestedRescans();

}  // namespace patchmgmt
