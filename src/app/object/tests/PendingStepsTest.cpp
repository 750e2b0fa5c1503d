/*
 * Checks the list of pending step names that the free functions share. A name is kept only while
 * at least one recorder object lives, nested recorders add to the same list, and the list is
 * emptied by an explicit clear or by the end of the last recorder.
 */
#include "app/object/PendingSteps.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(PendingStepRecorderTest, WithoutARecorderNothingIsKept) {
  app::RecordPendingStep("unseen");
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
}

TEST(PendingStepRecorderTest, TheNamesLiveUntilTheLastRecorderEnds) {
  app::RecordPendingStep("before");
  {
    app::PendingStepRecorder outer;
    app::RecordPendingStep("first");
    {
      app::PendingStepRecorder inner;
      app::RecordPendingStep("second");
    }
    EXPECT_EQ(app::RecordedPendingSteps(), (Names{"first", "second"})) << "the inner recorder's end dropped them";
    app::ClearPendingSteps();
    // Recording goes on after a clear, because the outer recorder still lives.
    app::RecordPendingStep("third");
    EXPECT_EQ(app::RecordedPendingSteps(), Names{"third"});
  }
  EXPECT_TRUE(app::RecordedPendingSteps().empty());
  app::RecordPendingStep("after");
  app::PendingStepRecorder later;
  EXPECT_TRUE(app::RecordedPendingSteps().empty()) << "a new recorder starts with nothing from before it";
}

}  // namespace
