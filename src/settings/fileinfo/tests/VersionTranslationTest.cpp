/*
 * Tests the choice of one translation entry from a version resource's list for a given user
 * language. The cases show an exact match of the user's language winning over one by the low byte,
 * either winning over English listed earlier, and the first entry serving when nothing matches.
 */
#include "settings/fileinfo/VersionTranslation.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct TranslationCase {
  // Printed when a case fails, since the generated test names carry just an index.
  const char* name;
  std::vector<DWORD> entries;
  LANGID userLanguage;
  // The whole entry, code page included: for user language 0x0407 the entry 0x04B00807 matches
  // through its low byte 07 and is returned unchanged.
  DWORD chosen;
};

class VersionTranslationTest : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(VersionTranslationTest, PicksTheEntryOfTheFirstRuleThatMatches) {
  EXPECT_EQ(ChooseVersionTranslation(GetParam().entries, GetParam().userLanguage), GetParam().chosen)
      << GetParam().name;
}

// Entries: language id in the low word, code page in the high word.
INSTANTIATE_TEST_SUITE_P(
    Rules, VersionTranslationTest,
    ::testing::Values(
        TranslationCase{"the user's language exactly", {0x04B00409, 0x04B00407}, 0x0407, 0x04B00407},
        TranslationCase{"exact before the low byte", {0x04B00807, 0x04B00407}, 0x0407, 0x04B00407},
        TranslationCase{"the user's language by its low byte", {0x04B00409, 0x04B00807}, 0x0407, 0x04B00807},
        TranslationCase{"neutral exactly", {0x04B00411, 0x04E40000}, 0x0407, 0x04E40000},
        TranslationCase{"neutral by its low byte", {0x04B00411, 0x04E40400}, 0x0407, 0x04E40400},
        TranslationCase{"only English, read under German", {0x04B00409}, 0x0407, 0x04B00409},
        TranslationCase{"English by its low byte before the first", {0x04B00411, 0x04B00409}, 0x0407, 0x04B00409},
        TranslationCase{"English exactly", {0x04B00411, 0x04B00009}, 0x0407, 0x04B00009},
        TranslationCase{"otherwise the first", {0x04B00411, 0x04B00412}, 0x0407, 0x04B00411}),
    [](const ::testing::TestParamInfo<TranslationCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
