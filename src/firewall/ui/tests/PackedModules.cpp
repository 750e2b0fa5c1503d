/*
 * Loads the two packed modules for the tests; a failed load fails the running test without ending
 * it.
 */
#include "PackedModules.h"

#include <gtest/gtest.h>

#include "htmlui/testing/PackedModules.h"

namespace firewalltest {

void LoadPackedModules() { EXPECT_TRUE(htmlui::testing::LoadPackedModules(ZM_COMMON_MODULE, ZM_LANGUAGE_MODULE)); }

}  // namespace firewalltest
