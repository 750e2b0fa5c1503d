/*
 * Checks that the poller keeps commands in call order with their tabs intact, returns 0, and turns
 * null texts into empty ones.
 */
#include "notify/CUiExtensionEventsPoller.h"

#include <gtest/gtest.h>

namespace {

TEST(CUiExtensionEventsPollerTest, CommandsAreHandedOnInOrderWithNullTextsEmpty) {
  CUiExtensionEventsPoller poller;
  EXPECT_EQ(poller.RunCommandAsync(u"check", u"a\tb\t"), 0u);
  EXPECT_EQ(poller.RunCommandAsync(nullptr, nullptr), 0u);
  using Handed = std::vector<std::pair<std::u16string, std::u16string>>;
  EXPECT_EQ(poller.HandedCommands(), (Handed{{u"check", u"a\tb\t"}, {u"", u""}}));
}

}  // namespace
