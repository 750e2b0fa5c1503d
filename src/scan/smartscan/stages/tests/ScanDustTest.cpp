// The smart scan's clean-up stage against the simulated clean-up service: whether it takes part, how it follows
// the service and its two tasks, the percent it makes of the second task's phases, and its texts.

#include "scan/smartscan/stages/ScanDust.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StageTesting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

// Writes the clean-up service's state into the settings store, calls the stage, and compares the
// returned status, texts and journal entries. A poll through Status reads the stored state anew,
// so a test moves the service on by storing a new value between polls. The stage also remembers
// earlier polls, which is why the number and order of the polls matter as much as the stored
// values.
class ScanDustTest : public stagetest::StageTest {
 protected:
  static void State(const char16_t* key, const std::u16string& value) {
    Store(std::u16string(u"zemrocfg://enginesim/State/") + key, value);
  }
  static void Counters(int services, int garbage, int bloatware, int tweaks) {
    const auto text = [](int value) { return crt::Utf8ToUtf16(std::to_string(value)); };
    Store(u"zemrocfg://zemro5/DustRanger/Services", text(services));
    Store(u"zemrocfg://zemro5/DustRanger/Garbage", text(garbage));
    Store(u"zemrocfg://zemro5/DustRanger/Bloatware", text(bloatware));
    Store(u"zemrocfg://zemro5/DustRanger/Tweaks", text(tweaks));
  }
  // One call is one poll and may change what the stage remembers, so call it once for each step
  // that is expected.
  SmartScanStatus Status() {
    SmartScanStatus status;
    EXPECT_EQ(stage_.GetStatus(status), 0);
    return status;
  }

  ScanDust stage_{host_};
};

TEST_F(ScanDustTest, TheStageTakesPartOnlyWhileTheServiceCanRun) {
  EXPECT_EQ(stage_.Init(), 0);
  State(u"DustRangerState", u"2");
  EXPECT_EQ(stage_.Init(), 42000);
  // State 2 is still stored here, so the 0 shows that a failed query outweighs a state that would
  // have kept the stage out.
  InjectFailure("GetDustRangerState", 5);
  EXPECT_EQ(stage_.Init(), 0) << "a service that does not answer is not held against it";
  State(u"DustRangerState", u"0");
  State(u"ServiceStopped", u"1");
  EXPECT_EQ(stage_.Init(), 42000);
}

TEST_F(ScanDustTest, AServiceGoingFromBusyToIdleHoldsOnePollFinishedThenTheSessionsCount) {
  ASSERT_EQ(stage_.Init(), 0);
  State(u"DustRangerService", u"1;0;0");
  SmartScanStatus status = Status();
  EXPECT_EQ(status.state, 1);
  EXPECT_EQ(status.hold, 1);
  EXPECT_EQ(status.text, htmlui::LanguageString(61376));
  // The stage can notice this change only by comparing with the poll before. The 5 is reported for
  // this one poll; the next one already follows the first task's session.
  State(u"DustRangerService", u"0;0;0");
  status = Status();
  EXPECT_EQ(status.state, 5);
  EXPECT_EQ(status.hold, 1);
  State(u"DustRangerFirstSession", u"1;7");
  status = Status();
  EXPECT_EQ(status.state, 1);
  EXPECT_EQ(status.hold, 1) << "the first task prepares";
  EXPECT_EQ(status.text, htmlui::LanguageString(61339));
  EXPECT_EQ(status.percent, 7) << "its counter is its percent";
}

TEST_F(ScanDustTest, ALastingPhaseCreepsTowardsTheNextAndTheLastPhaseIsAHundred) {
  // The issues reported below are the sum of the four counters: 1 + 2 + 0 + 4 = 7.
  Counters(1, 2, 0, 4);
  ASSERT_EQ(stage_.Init(), 0);
  ASSERT_EQ(stage_.Start(), 0);
  EXPECT_EQ(Count("StartDustRangerScan() -> 0"), 1u);
  // With the first task's session complete, the percent comes from the second task and hold drops
  // to 0.
  State(u"DustRangerFirstSession", u"5;100");
  std::vector<int32_t> percents;
  // The second number is the phase: nine polls stay in phase 1 and the tenth sees phase 2.
  for (const char16_t* second : {u"1;1", u"1;1", u"1;1", u"1;1", u"1;1", u"1;1", u"1;1", u"1;1", u"1;1", u"1;2"}) {
    State(u"DustRangerSecondSession", second);
    const SmartScanStatus status = Status();
    EXPECT_EQ(status.state, 1);
    EXPECT_EQ(status.hold, 0);
    EXPECT_EQ(status.issues, 7);
    percents.push_back(status.percent);
  }
  // Each repeated poll adds a third of what is left to the next phase's 50, in whole numbers: 25 +
  // 25/3 = 33, then 33 + 17/3 = 38. At 48 the step is 2/3 = 0, so the value waits there and never
  // reaches 50 before phase 2 does.
  EXPECT_EQ(percents, (std::vector<int32_t>{25, 33, 38, 42, 44, 46, 47, 48, 48, 50}));
  // The percent drops from 50 to 0 here, so a reader of the status can't rely on it only growing.
  for (const char16_t* between : {u"1;3", u"1;4"}) {
    State(u"DustRangerSecondSession", between);
    EXPECT_EQ(Status().percent, 0) << "no percent of its own";
  }
  // Phase 6 gives 100 while the session still runs; the stage reads as finished only once the
  // session's own state is 5.
  State(u"DustRangerSecondSession", u"1;6");
  EXPECT_EQ(Status().percent, 100);
  State(u"DustRangerSecondSession", u"5;6");
  const SmartScanStatus done = Status();
  EXPECT_EQ(done.state, 5);
  EXPECT_EQ(done.percent, 100);
}

TEST_F(ScanDustTest, TheResolveStateAndTextsFollowTheCountersTheSkipAndTheRunsCleaning) {
  // One counter above zero is enough to make the stage not clean.
  Counters(0, 3, 0, 0);
  EXPECT_EQ(stage_.IsClean(), 0);
  EXPECT_EQ(stage_.GetResolveState(), 0);
  EXPECT_EQ(stage_.GetScanText(), htmlui::LanguageString(61374));
  EXPECT_EQ(stage_.GetResolveText(), htmlui::LanguageString(61364));
  // The stored counters still hold 3 garbage items, so the 1 comes from the skip alone.
  stage_.Skip();
  EXPECT_EQ(stage_.GetResolveState(), 1) << "skipped counts as resolved";
  auto run = std::make_unique<SmartScanSharedState>();
  run->cleanupState = kCleanupOver;
  // The stage looks up the run through this global access, so the run has to be made current
  // before the text is asked for. The call takes ownership of it.
  ReplaceCurrentSmartScan(std::move(run));
  EXPECT_EQ(stage_.GetResolveText(), u"<div class=\"hyper\" zm_command=\"show_app_store_window:221\"> " +
                                         htmlui::LanguageString(61383) + u"</div>");
  // Without a current run the link gives way to the plain texts again, and no run is left behind
  // for a later test.
  ReplaceCurrentSmartScan(nullptr);
  Counters(0, 0, 0, 0);
  EXPECT_EQ(stage_.IsClean(), 1);
  EXPECT_EQ(stage_.GetScanText(), htmlui::LanguageString(61369));
  EXPECT_EQ(stage_.GetResolveText(), htmlui::LanguageString(61359));
  EXPECT_EQ(stage_.GetResultPage(), u"res:smart_scan_result_dust");
  EXPECT_EQ(stage_.GetTitleId(), 61352u);
}

TEST_F(ScanDustTest, StopPauseAndResumeGoToTheService) {
  ASSERT_EQ(stage_.Start(), 0);
  EXPECT_EQ(stage_.Pause(), 0);
  EXPECT_EQ(stage_.Resume(), 0);
  EXPECT_EQ(stage_.Stop(), 0);
  for (const char* call : {"PauseDustRangerScan() -> 0", "ResumeDustRangerScan() -> 0", "StopDustRangerScan() -> 0"}) {
    EXPECT_EQ(Count(call), 1u) << call;
  }
}

}  // namespace
