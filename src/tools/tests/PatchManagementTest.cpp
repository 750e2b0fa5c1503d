/*
 * Checks that rescan requests add up and a reset clears them.
 */
#include "tools/PatchManagement.h"

#include <gtest/gtest.h>

namespace {

TEST(PatchManagementTest, EachRescanRequestIsCountedUntilReset) {
  // Starts from zero whatever was requested before.
  patchmgmt::ResetRequestedRescans();
  patchmgmt::RescanPagePatchMgmt();
  patchmgmt::RescanPagePatchMgmt();
  EXPECT_EQ(patchmgmt::RequestedRescans(), 2u);
  patchmgmt::ResetRequestedRescans();
  EXPECT_EQ(patchmgmt::RequestedRescans(), 0u);
}

}  // namespace
