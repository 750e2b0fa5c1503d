/*
 * Checks that UpdateStatusQuery, given neither a core nor a log, answers kNone from its calls and
 * clears its outputs.
 */
#include "pages/services/UpdateStatusQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateStatusQueryTest, WithoutTheEngineNoUpdateIsUnderWayAndTheOutputsAreCleared) {
  UpdateStatusQuery query;
  // The values start out non-zero, so a Query() that left them alone would fail the checks below.
  UpdateStatusQuery::Progress progress{3, 7, 1, 50};
  char16_t text[8] = u"stale";
  EXPECT_EQ(query.Query(nullptr, nullptr, progress, text), UpdateStatusQuery::kNone);
  EXPECT_EQ(progress.currentStep, 0u);
  EXPECT_EQ(progress.stepCount, 0u);
  EXPECT_EQ(progress.finishMarker, 0);
  EXPECT_EQ(progress.stepPercent, 0u);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(query.Query(nullptr, nullptr, progress, {}), UpdateStatusQuery::kNone) << "no text asked for";
  EXPECT_EQ(query.RefreshKind(nullptr, nullptr), UpdateStatusQuery::kNone);
  EXPECT_EQ(query.LastReportedKind(), UpdateStatusQuery::kNone);
}

}  // namespace
