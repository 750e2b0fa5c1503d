/*
 * Checks that LoadResString, called with no setup, returns 0 and keeps the caller's string.
 */
#include "pages/LoadResString.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadResStringTest, BeforeTheLanguageModuleLoadsAnswersZeroAndLeavesTheText) {
  std::u16string text = u"kept";
  EXPECT_EQ(LoadResString(text, 490), 0);
  EXPECT_EQ(text, u"kept");
}

}  // namespace
