/*
 * Runs one table of cases through ChosenNetworkMode to show how the mode word, the friends box and
 * the answer of a confirm callback together give an optional mode number.
 */
#include "firewall/ui/questions/NetworkModeChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkModeChoiceTest, TheWordAndTheFriendsBoxChooseTheMode) {
  struct Case {
    const char16_t* word;
    bool friends;
    bool confirms;
    std::optional<int32_t> mode;
    int confirmations;
  };
  const Case cases[] = {{u"private", true, false, 1, 0},
                        {u"private", false, false, 2, 0},
                        {u"public", false, true, 3, 1},
                        {u"public", true, false, std::nullopt, 1},
                        {u"", false, true, std::nullopt, 0},
                        {u"Private", false, true, std::nullopt, 0},
                        {u"airport", false, true, std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(&c - cases));
    int confirmations = 0;
    const auto confirm = [&] {
      // Counted for each row, because the callback must run once for u"public" and not at all for
      // the other words, including the empty one and the capitalised u"Private".
      ++confirmations;
      return c.confirms;
    };
    EXPECT_EQ(ChosenNetworkMode(c.word, c.friends, confirm), c.mode);
    EXPECT_EQ(confirmations, c.confirmations) << "only the public mode is confirmed";
  }
}

}  // namespace
