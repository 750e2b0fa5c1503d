/*
 * Runs a constexpr table of two named steps over a small sequence object and compares the names
 * that ran, in table order. The first step has no condition and runs in both cases; the second
 * runs only when the sequence wants it.
 */
#include "app/object/NamedStep.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Sequence {
  bool wanted = false;
  std::vector<std::string> ran = {};
};

using Step = app::NamedStep<Sequence>;

constexpr Step kSteps[] = {
    {.name = "built", .run = [](Sequence& sequence) { sequence.ran.push_back("built"); }},
    {.name = "wanted",
     .when = [](const Sequence& sequence) { return sequence.wanted; },
     .run = [](Sequence& sequence) { sequence.ran.push_back("wanted"); }},
};

std::vector<std::string> RunAll(Sequence& sequence) {
  for (const Step& step : kSteps) {
    // A step without a condition has to answer true here: with wanted false, the result is still
    // "built" and not an empty list.
    if (step.RunsFor(sequence)) {
      step.Run(sequence);
    }
  }
  return sequence.ran;
}

TEST(NamedStepTest, AStepRunsOnlyOnItsCondition) {
  struct Case {
    bool wanted;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {false, {"built"}},
      {true, {"built", "wanted"}},
  };
  for (const Case& c : cases) {
    Sequence sequence{.wanted = c.wanted};
    EXPECT_EQ(RunAll(sequence), c.ran) << c.wanted;
  }
}

}  // namespace
