// A task's report opens in the viewer its content type names, whatever the file's extension says.

#include "scan/ShowTaskReport.h"

#include <gtest/gtest.h>

#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "scan/ScanTasks.h"
#include "shell/Shell.h"
#include "suite/settings/Settings.h"
#include "suite/task/ReportFiles.h"

namespace {

constexpr const char16_t* kTask = u"{00000000-0000-4000-8000-000000000001}";

// Each test gets a loaded engine with one labelled task and an empty list of recorded shell calls,
// from which it reads what would have been opened.
class ShowTaskReportTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    // The label becomes part of the report's file name, as the path expected for a finished
    // session shows.
    ASSERT_EQ(engine_.core()->SetTaskPropertyString(kTask, u"zemrocfg://zemro5/***TaskGUID***/Label", u"Full scan"),
              0u);
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks", kTask), 0u);
    shell::ClearRecordedShellExecutes();
  }
  void TearDown() override {
    // The files to show and the recorded calls are not members of the fixture, so they would carry
    // over into the next test if they were not cleared here.
    suite::task::ClearReportFilesToShow();
    shell::ClearRecordedShellExecutes();
    SimulatedEngineTest::TearDown();
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

TEST_F(ShowTaskReportTest, TheFileClassFollowsTheExtensionWithoutRegardToCase) {
  struct Row {
    const char16_t* file;
    const char16_t* fileClass;
  };
  // Only what follows the last dot of the file's own name counts, and it must be xml as a whole:
  // "a.xmlx", a dot in the folder's name and a bare "xml" all fall back to .txt.
  const Row rows[] = {
      {u"C:\\Reports\\a.XML", u".xml"},  {u"C:\\Reports\\a.xml", u".xml"}, {u"C:\\Reports\\a.log", u".txt"},
      {u"C:\\Reports\\a.xmlx", u".txt"}, {u"C:\\Reports.xml\\a", u".txt"}, {u"C:\\Reports\\xml", u".txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    // The list grows with each call, so without this the size check would fail from the second row
    // on.
    shell::ClearRecordedShellExecutes();
    suite::task::SetReportFileToShow(kTask, row.file);
    ShowTaskReport(*engine_.core(), nullptr, kTask);
    const auto calls = shell::RecordedShellExecutes();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].verb, u"open");
    // The path goes to the shell in its original case; only the class is normalised. 5 is SW_SHOW.
    EXPECT_EQ(calls[0].file, row.file);
    EXPECT_EQ(calls[0].show, 5);
    // This flag makes the shell take the viewer from the class given with the call and not from
    // the file's extension.
    EXPECT_EQ(calls[0].mask, SEE_MASK_CLASSNAME);
    EXPECT_EQ(calls[0].fileClass, row.fileClass);
  }
}

// The engine writes the report when a read of the task's sessions finds the run ended; the report button then
// opens it in the viewer of its kind.
TEST_F(ShowTaskReportTest, TheReportOfAFinishedSessionOpensInTheViewerOfItsKind) {
  struct Row {
    const char16_t* reportSetting;
    const char16_t* extension;
    const char16_t* fileClass;
  };
  // An empty setting gives a text report. With "scan.xml" only the kind is taken from the setting:
  // the file is still named after the task and ends in .XML, while the class is .xml.
  const Row rows[] = {{u"", u".txt", u".txt"}, {u"scan.xml", u".XML", u".xml"}};
  ShareClock();
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:5;100;"), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    ASSERT_EQ(
        engine_.core()->SetTaskPropertyString(kTask, u"zemrocfg://zemro5/***TaskGUID***/Report", row.reportSetting),
        0u);
    // Each run starts at a time of its own, which tells its report from the last one's.
    clock_.Advance(1000);
    ASSERT_EQ(engine_.core()->StartTask(kTask, 0), 0u);
    shell::ClearRecordedShellExecutes();
    int32_t session = 0;
    int32_t state = 0;
    // More than a check: this read is what makes the engine write the report, so it has to come
    // before ShowTaskReport.
    EXPECT_FALSE(FindActiveTaskSession(*engine_.log(), kTask, session, state)) << "the run has ended";
    ShowTaskReport(*engine_.core(), nullptr, kTask);
    const auto calls = shell::RecordedShellExecutes();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].file, u"C:\\ProgramData\\ZEMRO Software\\Zemro\\report\\" + std::u16string(kTask) +
                                 u" Full scan" + row.extension);
    EXPECT_EQ(calls[0].fileClass, row.fileClass);
  }
}

// The first call has a label but no report file, the second a file but a failing label read. The
// failure is injected between them so that each call lacks just one thing, and the final check
// covers both.
TEST_F(ShowTaskReportTest, NothingOpensWithoutReportFileOrLabel) {
  ShowTaskReport(*engine_.core(), nullptr, kTask);
  suite::task::SetReportFileToShow(u"{00000000-0000-4000-8000-000000000002}", u"C:\\a.txt");
  InjectFailure("GetTaskPropertyString", 2);
  ShowTaskReport(*engine_.core(), nullptr, u"{00000000-0000-4000-8000-000000000002}");
  EXPECT_TRUE(shell::RecordedShellExecutes().empty());
}

}  // namespace
