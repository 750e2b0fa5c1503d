#include "app/object/NamedStep.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/PendingSteps.h"

namespace {

struct Sequence {
  bool wanted = false;
  std::vector<std::string> ran = {};
};

using Step = app::NamedStep<Sequence>;

constexpr Step kSteps[] = {
    {.name = "built", .run = [](Sequence& sequence) { sequence.ran.push_back("built"); }},
    {.name = "later"},
    {.name = "wanted",
     .when = [](const Sequence& sequence) { return sequence.wanted; },
     .run = [](Sequence& sequence) { sequence.ran.push_back("wanted"); }},
    {.name = "wanted later", .when = [](const Sequence& sequence) { return sequence.wanted; }},
};

std::vector<std::string> RunAll(Sequence& sequence) {
  for (const Step& step : kSteps) {
    if (step.RunsFor(sequence)) {
      step.Run(sequence);
    }
  }
  return sequence.ran;
}

TEST(NamedStepTest, AStepWithCodeRunsItAndOneWithoutRecordsItsNameOnlyOnItsCondition) {
  struct Case {
    bool wanted;
    std::vector<std::string> ran;
    std::vector<std::string> recorded;
  };
  const Case cases[] = {
      {false, {"built"}, {"later"}},
      {true, {"built", "wanted"}, {"later", "wanted later"}},
  };
  for (const Case& c : cases) {
    app::PendingStepRecorder recorder;
    Sequence sequence{.wanted = c.wanted};
    EXPECT_EQ(RunAll(sequence), c.ran) << c.wanted;
    EXPECT_EQ(app::RecordedPendingSteps(), c.recorded) << c.wanted;
  }
}

}  // namespace
