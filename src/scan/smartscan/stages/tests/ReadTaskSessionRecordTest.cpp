// Reading the record of a clean-up task's session from the simulated engine's log.

#include "tools/patchmgmt/ReadTaskSessionRecord.h"

#include <gtest/gtest.h>

#include "StageTesting.h"

namespace {

// Calls the reader twice on one log, before and after a session is stored, and compares what it
// returns and writes through its references.
constexpr char16_t kSecondTask[] = u"{D818BA1D-C19E-4CF1-862A-E4C84A2680AE}";

class ReadTaskSessionRecordTest : public stagetest::StageTest {};

TEST_F(ReadTaskSessionRecordTest, TheFirstSessionGivesItsIdStatusAndCounterAndNoneGivesZeros) {
  // The -1 start values show that the call itself writes the zeros when it finds no session.
  int32_t status = -1;
  int32_t counter = -1;
  int64_t first = -1;
  int64_t second = -1;
  EXPECT_EQ(ReadTaskSessionRecord(*engine_.log(), kSecondTask, 260, status, counter, first, second), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counter, 0);
  // The text holds the status, then the counter, so 2 and 5 come back, and the return value
  // becomes the session's id, 1.
  Store(u"zemrocfg://enginesim/State/DustRangerSecondSession", u"2;5");
  EXPECT_EQ(ReadTaskSessionRecord(*engine_.log(), kSecondTask, 260, status, counter, first, second), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(counter, 5);
  // One close for each of the two calls, so the search that found nothing is closed too.
  EXPECT_EQ(Count("FindClose("), 2u) << "closed on every path";
}

}  // namespace
