// Submitting the selected chest entries from the list: which entries go, and the submission time the chest keeps.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChestListViewFixture.h"
#include "RecordingSubmitHost.h"

namespace {

using chest_ui_testing::Entry;

// Tests never hand the host to the list; having it as a member is enough for submissions to reach
// it.
class ChestSubmitTest : public chest_ui_testing::ChestListViewFixture {
 protected:
  chest_ui_testing::RecordingSubmitHost host_;
};

// The default limit is 16,384 thousand bytes, exclusive; System entries stay behind.
TEST_F(ChestSubmitTest, ChestMailSendsEntriesBelowTheSizeLimitThatAreNotSystemEntries) {
  // The limit is 16,384 x 1,000 = 16,384,000 bytes. A stored size of 16383999 passes, while
  // exactly 16384000 is already too large.
  AddEntries({{1, {{u"OrigFileName", u"below.exe"}, {u"FileSize", u"16383999"}}},
              {2, {{u"OrigFileName", u"limit.exe"}, {u"FileSize", u"16384000"}}},
              {3, {{u"OrigFileName", u"system.exe"}, {u"FileSize", u"10"}, {u"Category", u"System"}}}});
  Open();
  Select({0, 1, 2});
  Command(u"chest_mail");
  // All three rows were selected, so a single request shows that the other two were dropped
  // without stopping the command.
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_EQ(host_.requests[0].displayName, u"[Chest] below.exe");
  EXPECT_TRUE(host_.html[0]);
  EXPECT_EQ(host_.requests[0].flags, 0u);
  Select({2});
  EXPECT_EQ(Enabled(u"chest_mail"), 0) << "the command is off for a System entry";
}

// The time is in seconds, as the chest stores it.
struct AnswerCase {
  const char* name;
  bool sends;
  int32_t submitTime;
};

// The base fixture already is a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChestSubmitAnswerTest : public ChestSubmitTest, public ::testing::WithParamInterface<AnswerCase> {};

// A cancelled submission writes the earlier time back.
TEST_P(ChestSubmitAnswerTest, TheChestKeepsTheTimeOfTheLastSentSubmission) {
  AddEntries({{4, {{u"OrigFileName", u"a.exe"}, {u"SubmitTime", u"1000"}}}});
  Open();
  Select({0});
  host_.sends = GetParam().sends;
  // The clock counts milliseconds from 1735689600, so 7000 makes a sent submission 1735689607. A
  // cancelled one must show the 1000 stored above.
  clock_.Advance(7000);
  Command(u"chest_mail");
  ASSERT_EQ(host_.requests.size(), 1u);
  ASSERT_EQ(list_->Entries().size(), 1u);
  EXPECT_EQ(list_->Entries()[0].SubmitTime, GetParam().submitTime) << "as the chest holds it after the reload";
  EXPECT_EQ(Selected(), (std::vector<int>{0}));
}

INSTANTIATE_TEST_SUITE_P(Answers, ChestSubmitAnswerTest,
                         ::testing::Values(AnswerCase{"Sent", true, 1735689607}, AnswerCase{"Cancelled", false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
