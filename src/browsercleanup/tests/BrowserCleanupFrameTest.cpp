#include "browsercleanup/BrowserCleanupFrame.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "htmlui/commands/ZmHtm_Command.h"

namespace {

TEST(BrowserCleanupFrameTest, KeepsItsArgumentAndEveryCommandItIsHanded) {
  bcu::BrowserCleanupFrame frame;
  EXPECT_STREQ(frame.Name(), "BrowserCleanupFrame");
  EXPECT_EQ(frame.PendingArgument(), u"");
  frame.SetPendingArgument(u"chrome");
  EXPECT_EQ(frame.PendingArgument(), u"chrome");
  ZmHtm_Command first(u"app:start_browser_cleanup:cleanup:chrome");
  ZmHtm_Command second(u"app:start_browser_cleanup:cleanup");
  EXPECT_TRUE(frame.HandleCommand(first));
  EXPECT_TRUE(frame.HandleCommand(second));
  EXPECT_EQ(frame.HandledCommands(), (std::vector<std::u16string>{u"app:start_browser_cleanup:cleanup:chrome",
                                                                  u"app:start_browser_cleanup:cleanup"}));
}

}  // namespace
