#include "WordWidths.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hlrender {
namespace {

// What the widths hold after words are kept and looked up in turn, two words a generation: a word that comes back
// within two generations is found (and kept for two more), one that does not is measured again.
struct Step {
  const char* word;
  bool keep;                 // kept with its width; otherwise looked up
  std::optional<int> found;  // what a lookup finds
};

struct TurnsCase {
  const char* name;
  std::vector<Step> steps;
};

class WordWidthsTurnsTest : public ::testing::TestWithParam<TurnsCase> {};

TEST_P(WordWidthsTurnsTest, FindsWhatTheLastTwoGenerationsKept) {
  WordWidths widths(2);
  for (const Step& step : GetParam().steps) {
    if (step.keep) {
      widths.Keep(step.word, static_cast<int>(std::string(step.word).size()));
    } else {
      EXPECT_EQ(widths.Find(step.word), step.found) << step.word;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Generations, WordWidthsTurnsTest,
    ::testing::Values(
        TurnsCase{"Young", {{"ab", true, {}}, {"ab", false, 2}, {"cde", false, std::nullopt}}},
        // The young generation full, the next word starts another: the words before it are still found.
        TurnsCase{"Old", {{"ab", true, {}}, {"cde", true, {}}, {"f", true, {}}, {"ab", false, 2}, {"cde", false, 3}}},
        // Two generations on, a word no lookup found again is gone.
        TurnsCase{"Dropped",
                  {{"ab", true, {}},
                   {"cde", true, {}},
                   {"f", true, {}},
                   {"gh", true, {}},
                   {"ij", true, {}},
                   {"ab", false, std::nullopt},
                   {"f", false, 1}}},
        // A word found in the old generation moves back to the young and outlives the rest of the old.
        TurnsCase{"Promoted",
                  {{"ab", true, {}},
                   {"cde", true, {}},
                   {"f", true, {}},
                   {"ab", false, 2},
                   {"gh", true, {}},
                   {"ij", true, {}},
                   {"ab", false, 2},
                   {"cde", false, std::nullopt}}}),
    [](const ::testing::TestParamInfo<TurnsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hlrender
