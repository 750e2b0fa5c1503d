// The browser scan as a smart-scan stage over the simulated engine: one scanner for the process, the scan's state
// and findings as the engine reports them, and the operations the stage ignores.

#include "browsercleanup/ScanBrowsers.h"

#include <string>

#include <gtest/gtest.h>

#include "app/tests/SimulatedEngineTest.h"

namespace {

constexpr char16_t kStateUrl[] = u"zemrocfg://zemro5/BrowserCleanup/ScanState";
constexpr char16_t kIssuesUrl[] = u"zemrocfg://zemro5/BrowserCleanup/ScanIssues";

class ScanBrowsersTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    scanner_ = bcu::GetScanBrowsers();
    scanner_->UseEngine(engine_.core());
    scanner_->Init();
  }
  // The process's scanner outlives the test's engine.
  void TearDown() override {
    scanner_->UseEngine(nullptr);
    SimulatedEngineTest::TearDown();
  }
  void Report(int32_t state, int32_t issues) const {
    ASSERT_EQ(engine_.core()->SetPropertyInt(kStateUrl, state), 0u);
    ASSERT_EQ(engine_.core()->SetPropertyInt(kIssuesUrl, issues), 0u);
  }
  SmartScanStatus Status() const {
    SmartScanStatus status;
    EXPECT_EQ(scanner_->GetStatus(status), 0);
    return status;
  }

  Zm5_EngineInterfaces engine_;
  std::shared_ptr<bcu::ScanBrowsers> scanner_;
};

TEST_F(ScanBrowsersTest, TheProcessHasOneScannerWhoseStagePointerIsTheScanner) {
  EXPECT_EQ(bcu::GetScanBrowsers(), scanner_);
  const SmartScanComponent* stage = scanner_.get();
  EXPECT_EQ(static_cast<const void*>(stage), static_cast<const void*>(scanner_.get()));
  EXPECT_EQ(std::u16string(scanner_->GetName()), u"ScanBrowsers");
  EXPECT_EQ(scanner_->GetTitleId(), 61351u);
  EXPECT_EQ(scanner_->GetResultPage(), u"res:smart_scan_result_browsers");
}

TEST_F(ScanBrowsersTest, TheStateAndIssuesAreTheEnginesOnceStartedAndThePercentIsWhole) {
  Report(1, 0);
  EXPECT_EQ(Status().state, 0) << "not started";
  ASSERT_EQ(scanner_->Start(), 0);
  ClearJournal();
  struct Row {
    int32_t state;
    int32_t issues;
    int32_t clean;
  };
  for (const Row row : {Row{1, 0, 1}, Row{5, 3, 0}, Row{5, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "state " << row.state << ", issues " << row.issues);
    Report(row.state, row.issues);
    const SmartScanStatus status = Status();
    EXPECT_EQ(status.state, row.state);
    EXPECT_EQ(status.issues, row.issues);
    EXPECT_EQ(status.percent, 100);
    EXPECT_EQ(scanner_->IsClean(), row.clean);
    EXPECT_EQ(scanner_->GetResolveState(), row.clean);
  }
  EXPECT_NE(Journal().find("GetPropertyInt(zemrocfg://zemro5/BrowserCleanup/ScanState"), std::string::npos);
  EXPECT_NE(Journal().find("GetPropertyInt(zemrocfg://zemro5/BrowserCleanup/ScanIssues"), std::string::npos);
}

TEST_F(ScanBrowsersTest, WithoutTheEnginesStateTheScanIsOverWithNothingFound) {
  ASSERT_EQ(scanner_->Start(), 0);
  const SmartScanStatus status = Status();
  EXPECT_EQ(status.state, 5);
  EXPECT_EQ(status.issues, 0);
}

TEST_F(ScanBrowsersTest, WithoutTheEngineTheScanCannotStart) {
  scanner_->UseEngine(nullptr);
  EXPECT_EQ(scanner_->Start(), 21);
}

TEST_F(ScanBrowsersTest, StopPauseAndResumeAnswerZeroAndTouchNoEngine) {
  ClearJournal();
  EXPECT_EQ(scanner_->Stop(), 0);
  EXPECT_EQ(scanner_->Pause(), 0);
  EXPECT_EQ(scanner_->Resume(), 0);
  scanner_->Resolve(nullptr);
  scanner_->Skip();
  EXPECT_EQ(Journal(), "");
}

}  // namespace
