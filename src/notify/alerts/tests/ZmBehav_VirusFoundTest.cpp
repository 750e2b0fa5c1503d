/*
 * Checks how alerts append a file name to an exclusion list and how a false positive is reported.
 * The list function runs over a table of inputs. The report runs against a temporary chest service
 * and a recording host that stands in for the submit dialogs, so a test makes one call and then
 * reads back the request and the HTML flag the host kept.
 */
#include "notify/alerts/ZmBehav_VirusFound.h"

#include <vector>

#include <gtest/gtest.h>

#include "chest/testing/TemporaryChestService.h"
#include "chest/ui/ChestSubmitHost.h"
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

// An existing list is joined with a semicolon. The last name carries its own quote, which would
// close the quoting early and add C:\* as a second entry, so no value comes back.
INSTANTIATE_TEST_SUITE_P(Lists, AppendExclusionTest,
                         ::testing::Values(ExclusionCase{u"", u"C:\\a.exe", u"\"C:\\a.exe\""},
                                           ExclusionCase{u"\"C:\\x\\*\"", u"C:\\a.exe", u"\"C:\\x\\*\";\"C:\\a.exe\""},
                                           ExclusionCase{u"\"C:\\x\\*\"", u"", std::nullopt},
                                           ExclusionCase{u"", u"C:\\a.exe\";C:\\*", std::nullopt}));

// Keeps the requests of the submit-file dialogs, which the user cancels.
class RecordingSubmitHost final : public ChestSubmitHost {
 public:
  DWORD ShowSubmitFileDialog(settings::SubmitRequest& request, bool useHtml) override {
    requests.push_back(request);
    html.push_back(useHtml);
    return 0;
  }

  std::vector<settings::SubmitRequest> requests;
  std::vector<bool> html;
};

class ReportFalsePositiveTest : public ::testing::Test {
 protected:
  // The fixture's body runs after its members are built and its destructor body before they go, so
  // the registered pointer does not outlive host_.
  ReportFalsePositiveTest() { UseChestSubmitHost(&host_); }
  ~ReportFalsePositiveTest() override { UseChestSubmitHost(nullptr); }

  machine::TemporaryPrefix prefix_;
  shell::MachineObjects objects_;
  chest_testing::TemporaryChestService chest_{42};
  RecordingSubmitHost host_;
};

TEST_F(ReportFalsePositiveTest, AnAddressIsReportedUpToTheEndMarker) {
  ReportFalsePositive(u"URL:http://a.example/ Phish:Gen Props web|>hidden");
  // An ASSERT, because the lines below index the first request and must not run on an empty
  // vector.
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_FALSE(host_.html[0]);
  EXPECT_NE(host_.requests[0].scanOrigin.find(u"Original file location: http://a.example/\r\n"), std::u16string::npos);
  EXPECT_NE(host_.requests[0].scanOrigin.find(u"Virus name: Phish:Gen\r\n"), std::u16string::npos);
  EXPECT_EQ(host_.requests[0].extraData, u"web");
}

TEST_F(ReportFalsePositiveTest, AnyOtherParameterIsTheChestEntryToSubmit) {
  ReportFalsePositive(u"42");
  ASSERT_EQ(host_.requests.size(), 1u);
  EXPECT_TRUE(host_.html[0]);
  EXPECT_NE(host_.requests[0].scanOrigin.find(u"\r\nFile ID: 42\r\n"), std::u16string::npos);
}

}  // namespace
