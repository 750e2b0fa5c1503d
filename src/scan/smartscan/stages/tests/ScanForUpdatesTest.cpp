// The smart scan's software-updates stage against the simulated engine service: the discovery it asks for, the
// programs it counts and lists, its progress and resolve state, and what becomes of a completion the stage no
// longer waits for.

#include "scan/smartscan/stages/ScanForUpdates.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SimulatorProcess.h"
#include "StageTesting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
#include "tools/patchmgmt/testing/QuietPatchMgmtHost.h"

namespace {

using patchmgmttest::QuietPatchMgmtHost;

// Drives a separate service process with text commands while the stage reaches it through the
// updater page's client. A discovery is asynchronous: Start sends it, the test waits until the
// service holds the call, then lets it end, and the completion counts the products on another
// thread. Status polls show when that has happened. The stage is held by a shared pointer so that
// a test can drop it while its discovery still runs.
class ScanForUpdatesTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The page's own discovery at its connection ends before the stage's begins.
    updater_.Connect(false);
    // Ending a discovery before the service holds the call would end nothing. If the page's own
    // call stayed pending, the wait in Discover could be met by it instead of by the stage's.
    ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
    ASSERT_EQ(service_.command("discovery-end 0"), "ok");
    host_.SetBehavior(&updater_);
  }
  // A product the next discovery finds, with every property the stage reads.
  void AddProduct(const std::string& id, const std::string& status, const std::string& ignore = "false") {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(service_.command("product " + id + " STATUS=" + status + " IGNORE=" + ignore +
                               " HIDDEN=false ICON.PATH=C:\\icons\\" + id + ".ico NAME=Program_" + id),
              "ok");
  }
  // Starts the stage's discovery and lets the service end it; returns once the stage has counted.
  void Discover() {
    // The order is fixed: start, wait until the call is pending, then end it.
    ASSERT_EQ(stage_->Start(), 0);
    ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
    ASSERT_EQ(service_.command("discovery-end 0"), "ok");
    // The completion runs on the discovery's thread.
    while (Status().state != 5) {
      // The loop has no other way out than state 5, so use Discover only where the discovery is
      // expected to succeed.
      std::this_thread::yield();
    }
  }
  // While a discovery runs, each call also moves the percent on, so two calls in a row can give
  // different values.
  SmartScanStatus Status() {
    SmartScanStatus status;
    stage_->GetStatus(status);
    return status;
  }

  // The order of the members matters: they are destroyed in reverse, so the stage goes before the
  // page it uses, the page before its host, and the service process last.
  zsp::rpc::testing::SimulatorProcess service_{prefix_.Root().string()};
  QuietPatchMgmtHost updaterHost_;
  patchmgmt::ZmBehav_PagePatchMgmt updater_{updaterHost_};
  std::shared_ptr<ScanForUpdates> stage_ = std::make_shared<ScanForUpdates>(host_);
};

TEST_F(ScanForUpdatesTest, ProgramsWaitingForAnUpdateAreListedAndCountedAndThoseBeingInstalledAreCounted) {
  AddProduct("a", "FAILED");
  AddProduct("b", "READYTOINSTALL");
  AddProduct("c", "WAITFORAUTOINSTALL");
  AddProduct("d", "DOWNLOADING");
  AddProduct("e", "UPDATEAVALIABLE");
  AddProduct("f", "READYTOINSTALL", "true");
  // The ignore value is compared with its case: "true" keeps f out of the list, while "True"
  // leaves g in.
  AddProduct("g", "READYTOINSTALL", "True");
  AddProduct("h", "INSTALLING");
  ASSERT_EQ(stage_->Init(), 0);
  Discover();
  const SmartScanStatus status = Status();
  // The four are a, b, c and g. Neither the downloading d, the merely available e nor the
  // installing h adds to the issues.
  EXPECT_EQ(status.issues, 4);
  EXPECT_EQ(status.percent, 100);
  std::vector<std::u16string> listed;
  for (const auto& [id, program] : stage_->CopyPrograms()) {
    listed.push_back(id + u"=" + program.name + u"@" + crt::Utf8ToUtf16(program.iconPath));
  }
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"a=Program_a@C:\\icons\\a.ico", u"b=Program_b@C:\\icons\\b.ico",
                                                 u"c=Program_c@C:\\icons\\c.ico", u"g=Program_g@C:\\icons\\g.ico"}));
  EXPECT_EQ(stage_->IsClean(), 0);
  EXPECT_EQ(stage_->GetScanText(), htmlui::LanguageString(61371));
  // Replaces the counts directly, without asking the service, so the resolve state can be tested
  // for chosen numbers.
  stage_->SetCounts(2, 2);
  EXPECT_EQ(stage_->GetResolveState(), 3) << "two being installed";
}

TEST_F(ScanForUpdatesTest, TheResolveStateFollowsTheCountsAndAsksForAFreshCount) {
  ASSERT_EQ(stage_->Init(), 0);
  // With both counts zero the state is 1, resolved. When at least as many are in progress as are
  // to be updated, it is 3, as for 2,2 and 0,1. When some still wait for a start, as for 2,1, it
  // is 0.
  const struct {
    int32_t toUpdate;
    int32_t inProgress;
    int32_t state;
    UINT text;
  } cases[] = {{2, 1, 0, 61361}, {2, 2, 3, 61378}, {0, 0, 1, 61356}, {0, 1, 3, 61378}};
  for (const auto& row : cases) {
    stage_->SetCounts(row.toUpdate, row.inProgress);
    EXPECT_EQ(stage_->GetResolveState(), row.state) << row.toUpdate << "," << row.inProgress;
    EXPECT_EQ(stage_->GetResolveText(), htmlui::LanguageString(row.text));
  }
  // Four rows with two queries each make 8. The host only keeps the tasks, so no refresh runs in
  // between and overwrites the counts set by SetCounts.
  EXPECT_EQ(host_.workerTasks.size(), 8u) << "each query posts a refresh";
}

TEST_F(ScanForUpdatesTest, ProgressGrowsByTwoToFiveWhileDiscoveringStopsAtAHundredAndIsZeroAfterStop) {
  ASSERT_EQ(stage_->Init(), 0);
  EXPECT_EQ(Status().state, 0);
  ASSERT_EQ(stage_->Start(), 0);
  int32_t last = 0;
  // At the smallest step of 2, a hundred is reached after 50 polls, so 60 are enough whatever the
  // steps are.
  for (int poll = 0; poll < 60; ++poll) {
    const SmartScanStatus status = Status();
    EXPECT_EQ(status.state, 1);
    const int32_t step = status.percent - last;
    // The first alternative covers the last, shortened step, such as 99 to 100, and the polls
    // after it, whose step is 0.
    EXPECT_TRUE(status.percent == 100 || (step >= 2 && step <= 5)) << status.percent << " after " << last;
    EXPECT_LE(status.percent, 100);
    last = status.percent;
  }
  // The state was still 1 at this point: a full percent does not mean the discovery has ended.
  EXPECT_EQ(last, 100);
  EXPECT_EQ(stage_->Stop(), 0);
  EXPECT_EQ(Status().state, 4);
  EXPECT_EQ(Status().percent, 0);
}

TEST_F(ScanForUpdatesTest, AFailingCallKeepsTheOldCountsAndList) {
  AddProduct("b", "READYTOINSTALL");
  ASSERT_EQ(stage_->Init(), 0);
  Discover();
  ASSERT_EQ(Status().issues, 1);
  // The ids can still be read here, and the failure comes while a product's properties are read. A
  // partly read list must not replace the old one.
  ASSERT_EQ(service_.command("fault-next QueryProductProperty 1726"), "ok");
  // Called directly, the completion runs on the test's thread and is over when it returns, so no
  // waiting is needed.
  stage_->OnDiscoveryDone();
  EXPECT_EQ(Status().issues, 1);
  EXPECT_EQ(stage_->CopyPrograms().size(), 1u);
  // This time the query returns an error at the first step, before any product is known.
  ASSERT_EQ(service_.command("return-next QueryProductIds 5"), "ok");
  stage_->OnDiscoveryDone();
  EXPECT_EQ(stage_->CopyPrograms().size(), 1u);
}

TEST_F(ScanForUpdatesTest, AStageGoneWhileItsDiscoveryRunsIgnoresTheCompletion) {
  AddProduct("b", "READYTOINSTALL");
  ASSERT_EQ(stage_->Init(), 0);
  ASSERT_EQ(stage_->Start(), 0);
  ASSERT_EQ(service_.command("wait-pending DiscoverProducts 1"), "ok");
  // This is the only owner, so the stage is destroyed here. A pending completion must not keep it
  // alive or use it without checking.
  stage_.reset();
  // The dropped handle may have cancelled the call already; either way its completion finds no stage.
  service_.command("discovery-end 0");
  // A later stage sees the service as it is; the one gone never touched it.
  stage_ = std::make_shared<ScanForUpdates>(host_);
  ASSERT_EQ(stage_->Init(), 0);
  EXPECT_EQ(Status().state, 0);
}

TEST_F(ScanForUpdatesTest, WithoutTheUpdaterPageOrItsClientTheStageStaysOut) {
  host_.SetBehavior(nullptr);
  EXPECT_EQ(stage_->Init(), 1168);
  // This page was never connected and so has no client. Init accepts it, and the lack shows only
  // in Start, which returns 21 and leaves the stage in state 6.
  patchmgmt::ZmBehav_PagePatchMgmt clientless(updaterHost_);
  host_.SetBehavior(&clientless);
  ASSERT_EQ(stage_->Init(), 0);
  EXPECT_EQ(stage_->Start(), 21);
  EXPECT_EQ(Status().state, 6);
  EXPECT_EQ(stage_->Start(), 0) << "a later start does nothing";
  // Neither this nor the status query may rely on a client; the query gives an empty string.
  stage_->Resolve(nullptr);
  EXPECT_EQ(stage_->GetProductStatus("b"), "");
  // The host holds a plain pointer to the local page, so it is taken back before that page goes
  // out of scope.
  host_.SetBehavior(nullptr);
  EXPECT_EQ(stage_->Init(), 1168);
  EXPECT_EQ(stage_->Start(), 0) << "a stage that lost the page starts nothing";
  EXPECT_EQ(Status().state, 6);
}

TEST_F(ScanForUpdatesTest, TheRefreshTaskCountsTheCurrentRunsStageAnew) {
  AddProduct("b", "READYTOINSTALL");
  ASSERT_EQ(stage_->Init(), 0);
  Discover();
  auto run = std::make_unique<SmartScanSharedState>();
  run->AddComponent(6, stage_);
  ReplaceCurrentSmartScan(std::move(run));
  // Zeroing the counts first makes sure that the 1 below comes from the refresh and not from
  // Discover.
  stage_->SetCounts(0, 0);
  RefreshUpdatesStage();
  EXPECT_EQ(Status().issues, 1);
  // The run shares ownership of the stage, so releasing it lets the stage go with the fixture,
  // before the service it uses.
  ReplaceCurrentSmartScan(nullptr);
  // A refresh may be run after its scan is gone, and must then do nothing.
  RefreshUpdatesStage();
}

}  // namespace
