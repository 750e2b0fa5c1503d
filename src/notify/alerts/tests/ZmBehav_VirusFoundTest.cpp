#include "notify/alerts/ZmBehav_VirusFound.h"

#include <vector>

#include <gtest/gtest.h>

#include "chest/LabSubmissions.h"
#include "chest/testing/TemporaryChestService.h"
#include "machine/TemporaryPrefix.h"
#include "shell/MachineObjects.h"

namespace {

struct ExclusionCase {
  const char16_t* list;
  const char16_t* fileName;
  std::optional<std::u16string> expected;
};

class AppendExclusionTest : public ::testing::TestWithParam<ExclusionCase> {};

TEST_P(AppendExclusionTest, QuotesTheNameAndRefusesNamesThatWouldBreakTheList) {
  EXPECT_EQ(AppendExclusion(GetParam().list, GetParam().fileName), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, AppendExclusionTest,
                         ::testing::Values(ExclusionCase{u"", u"C:\\a.exe", u"\"C:\\a.exe\""},
                                           ExclusionCase{u"\"C:\\x\\*\"", u"C:\\a.exe", u"\"C:\\x\\*\";\"C:\\a.exe\""},
                                           ExclusionCase{u"\"C:\\x\\*\"", u"", std::nullopt},
                                           ExclusionCase{u"", u"C:\\a.exe\";C:\\*", std::nullopt}));

class RecordingLabSink final : public LabSubmissionSink {
 public:
  void SubmitChestEntry(DWORD chestId) override { entries.push_back(chestId); }
  void ReportUrlFalsePositive(const UrlFalsePositive& report) override { reports.push_back(report); }

  std::vector<DWORD> entries;
  std::vector<UrlFalsePositive> reports;
};

class ReportFalsePositiveTest : public ::testing::Test {
 protected:
  ReportFalsePositiveTest() { UseLabSubmissionSink(&sink_); }
  ~ReportFalsePositiveTest() override { UseLabSubmissionSink(nullptr); }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
  chest_testing::TemporaryChestService chest_{42};
  RecordingLabSink sink_;
};

TEST_F(ReportFalsePositiveTest, AnAddressIsReportedUpToTheEndMarker) {
  ReportFalsePositive(u"URL:http://a.example/ Phish:Gen Props web|>hidden");
  ASSERT_EQ(sink_.reports.size(), 1u);
  EXPECT_EQ(sink_.reports[0].address, u"http://a.example/");
  EXPECT_EQ(sink_.reports[0].detectionName, u"Phish:Gen");
  EXPECT_EQ(sink_.reports[0].properties, u"web");
  EXPECT_TRUE(sink_.entries.empty());
}

TEST_F(ReportFalsePositiveTest, AnyOtherParameterIsTheChestEntryToSubmit) {
  ReportFalsePositive(u"42");
  EXPECT_EQ(sink_.entries, (std::vector<DWORD>{42}));
  EXPECT_TRUE(sink_.reports.empty());
}

}  // namespace
