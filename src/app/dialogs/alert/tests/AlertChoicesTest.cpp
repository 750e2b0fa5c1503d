/*
 * Pins the pure lookup functions that turn a page's words and the engine's flags into answer codes
 * and text ids. Most tests run a table of inputs with their expected values through one function,
 * so a changed code or text shows up as a failing row. Fallbacks for unknown words and
 * out-of-range numbers have rows too, because the dialog relies on getting a usable value back.
 */
#include "app/dialogs/alert/AlertChoices.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Matching is case-sensitive: "Delete" and the empty word both fall back to 0x9000000, the code
// that "fix" has, and not to the 0x2000000 of "delete".
TEST(AlertChoicesTest, EachBlockedThreatWordHasItsActionCode) {
  const std::pair<const char16_t*, int32_t> cases[] = {
      {u"trezor", 0x6000000}, {u"delete", 0x2000000},
      {u"repair", 0x3000000}, {u"clean", 0x8000000},
      {u"ignore", 0x8000000}, {u"block", 0x8000000},
      {u"fix", 0x9000000},    {u"", 0x9000000},
      {u"Delete", 0x9000000}, {u"abort_connection", 0x8000000},
  };
  for (const auto& [word, code] : cases) {
    EXPECT_EQ(BlockedThreatActionCode(word), code) << std::u16string(word).size();
  }
}

TEST(AlertChoicesTest, TheFirstItemsKindBitsChooseTheTypeText) {
  // Just the bits in 0x70 count: 0x8F & 0x70 is 0 and gives 3080 like 0x00, while 0xFF & 0x70 is
  // 0x70 and gives 316.
  const std::pair<uint32_t, UINT> cases[] = {{0x00, 3080}, {0x10, 3071}, {0x60, 3071}, {0x20, 3072}, {0x30, 3073},
                                             {0x40, 3076}, {0x50, 3077}, {0x70, 316},  {0x8F, 3080}, {0xFF, 316}};
  for (const auto& [flags, text] : cases) {
    EXPECT_EQ(HiddenItemTypeTextId(flags), text) << flags;
  }
}

TEST(AlertChoicesTest, BehaviorActionsArePreselectedOnlyWhenAllowed) {
  struct Case {
    int32_t stored;
    int32_t mask;
    const char16_t* word;
  };
  // A stored action must be one known bit that the mask allows. 16 is outside 0x0F, and 3 is no
  // single action although it overlaps mask 0x02, so both end at "deny".
  const Case cases[] = {
      {16, 0x0F, u"deny"},     {16, 0x1F, u"deny_chest"}, {1, 0x01, u"allow"}, {2, 0x03, u"allow_trust"},
      {8, 0x08, u"deny_kill"}, {0, 0x1F, u"deny"},        {3, 0x02, u"deny"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BehaviorActionWord(PreselectedBehaviorAction(c.stored, c.mask)), c.word) << c.stored << " " << c.mask;
  }
  EXPECT_EQ(BehaviorActionOfWord(u"deny_chest"), 16);
  EXPECT_EQ(BehaviorActionOfWord(u"allow"), 1);
  EXPECT_EQ(BehaviorActionOfWord(u"maybe"), std::nullopt);
}

TEST(AlertChoicesTest, ResourceKindsOutsideOneToNineHaveNoText) {
  const std::pair<int32_t, UINT> cases[] = {{0, 0},    {1, 4036}, {2, 4037}, {3, 4038}, {4, 4039}, {5, 4040},
                                            {6, 4041}, {7, 4036}, {8, 4042}, {9, 4043}, {10, 0},   {-1, 0}};
  for (const auto& [resource, text] : cases) {
    EXPECT_EQ(BehaviorResourceTextId(resource), text) << resource;
  }
}

TEST(AlertChoicesTest, OnlyContinueLetsTheDownloadGoOn) {
  EXPECT_EQ(FileReputationAnswer(u"continue"), 0);
  EXPECT_EQ(FileReputationAnswer(u"abort"), 1);
  EXPECT_EQ(FileReputationAnswer(u"later"), 1);
  EXPECT_EQ(FileReputationAnswer(u""), 1);
  EXPECT_EQ(ThreatDetectedAction(u"delete"), 0u);
  EXPECT_EQ(ThreatDetectedAction(u"block"), 2u);
  EXPECT_EQ(ThreatDetectedAction(u"ignore"), 1u);
  EXPECT_EQ(ThreatDetectedAction(u"anything"), 1u);
}

TEST(AlertChoicesTest, TheFirstReasonFlagChoosesTheReason) {
  // The lowest matching flag wins: 0x30000 holds 0x10000 and 0x20000 and gives 529, and 0x180000
  // holds 0x80000 and 0x100000 and gives 565.
  const std::pair<int32_t, UINT> cases[] = {{0x10000, 529},  {0x20000, 563},  {0x40000, 564},
                                            {0x80000, 565},  {0x100000, 566}, {0x30000, 529},
                                            {0x180000, 565}, {0x1, 0},        {0, 0}};
  for (const auto& [flags, text] : cases) {
    EXPECT_EQ(AutoSandboxReasonTextId(flags), text) << flags;
  }
  // Case is ignored here, unlike with the blocked-threat words.
  EXPECT_EQ(AutoSandboxAnswer(u"SandBox"), kRunInSandbox);
  EXPECT_EQ(AutoSandboxAnswer(u"NORMAL"), kRunNormally);
  EXPECT_EQ(AutoSandboxAnswer(u"never"), std::nullopt);
}

TEST(AlertChoicesTest, TheExclusionListGetsTheQuotedPathWhileItFits) {
  const std::u16string path = u"C:\\x\\a.exe";
  struct Case {
    std::u16string list;
    std::optional<std::u16string> expected;
  };
  // The path has 10 characters, and a separator and two quotes make 13 added ones. Starting at
  // capacity minus 15, the result has capacity minus 2 characters and is accepted; one character
  // more is refused.
  const std::u16string nearlyFull(kExclusionListCapacity - path.size() - 5, u'a');
  const Case cases[] = {
      {u"", u"\"C:\\x\\a.exe\""},
      {u"\"C:\\b.exe\"", u"\"C:\\b.exe\";\"C:\\x\\a.exe\""},
      {u"\"C:\\b.exe\";", u"\"C:\\b.exe\";\"C:\\x\\a.exe\""},
      {std::u16string(3990, u'a'), std::nullopt},
      {nearlyFull, nearlyFull + u";\"C:\\x\\a.exe\""},
      {nearlyFull + u'a', std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExclusionListWithProgram(c.list, path), c.expected) << c.list.size();
  }
}

}  // namespace
