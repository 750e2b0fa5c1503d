/*
 * Checks what reaches the lab sink when a chest entry or a wrongly blocked address is submitted. A
 * recording sink is installed for each test and keeps what it is given, so a test compares its
 * vectors after the calls.
 */
#include "chest/LabSubmissions.h"

#include <vector>

#include <gtest/gtest.h>

#include "chest/testing/TemporaryChestService.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"

namespace {

class RecordingLabSink final : public LabSubmissionSink {
 public:
  void SubmitChestEntry(DWORD chestId) override { entries.push_back(chestId); }
  void ReportUrlFalsePositive(const UrlFalsePositive& report) override { reports.push_back(report); }

  std::vector<DWORD> entries;
  std::vector<UrlFalsePositive> reports;
};

class LabSubmissionsTest : public ::testing::Test {
 protected:
  void SetUp() override { UseLabSubmissionSink(&sink_); }
  // The sink is a member of the fixture, so the global pointer to it must be cleared before the
  // fixture is destroyed.
  void TearDown() override { UseLabSubmissionSink(nullptr); }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
  chest_testing::TemporaryChestService chest_{7, 9};
  RecordingLabSink sink_;
};

TEST_F(LabSubmissionsTest, SubmitsOnlyAnEntryTheChestHolds) {
  EXPECT_EQ(SubmitChestEntryToLab(9), 0u);
  // The chest holds 7 and 9. The missing 8 returns 0 just as 9 does, so the sink alone shows the
  // difference.
  EXPECT_EQ(SubmitChestEntryToLab(8), 0u);

  EXPECT_EQ(sink_.entries, (std::vector<DWORD>{9}));
}

TEST_F(LabSubmissionsTest, ReportsAnAddressSplitIntoItsParts) {
  // The address ends at the first blank, the detection name at " Props ", and the rest is the
  // properties.
  ReportUrlFalsePositive(u"http://a.example/x Phish:Gen Props shield=web");

  ASSERT_EQ(sink_.reports.size(), 1u);
  EXPECT_EQ(sink_.reports[0].address, u"http://a.example/x");
  EXPECT_EQ(sink_.reports[0].detectionName, u"Phish:Gen");
  EXPECT_EQ(sink_.reports[0].properties, u"shield=web");
}

TEST_F(LabSubmissionsTest, IgnoresTextsWithoutBlankOrProperties) {
  // One text has no blank, one has no properties, and one has "Props" but no detection name before
  // it.
  for (const std::u16string_view text : {u"http://a.example/x", u"http://a.example/x Phish:Gen", u"a Props"}) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_FALSE(ParseUrlFalsePositive(text).has_value());
    ReportUrlFalsePositive(text);
  }
  EXPECT_TRUE(sink_.reports.empty());
}

TEST_F(LabSubmissionsTest, WithoutSinkNothingIsSent) {
  UseLabSubmissionSink(nullptr);
  EXPECT_EQ(SubmitChestEntryToLab(7), 0u);
  ReportUrlFalsePositive(u"a b Props c");
  EXPECT_TRUE(sink_.entries.empty());
  EXPECT_TRUE(sink_.reports.empty());
}

}  // namespace
