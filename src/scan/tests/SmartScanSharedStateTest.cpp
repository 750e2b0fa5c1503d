// One smart-scan run: its stages, the walk through stages and result pages, the run's progress, whether it is
// clean and when it is too old to show again, and the process's current run across threads.

#include "scan/smartscan/SmartScanSharedState.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "suite/settings/Settings.h"

namespace {

// A stage with fixed answers that can write each question it is asked into a list shared by
// several stages. The tests read from that list which stages were asked, and in what order.
class RecordingStage final : public SmartScanComponent {
 public:
  // The list may be null, and then nothing is recorded. Otherwise it must outlive the stage,
  // because the destructor writes to it too.
  RecordingStage(std::u16string name, int32_t clean, std::vector<std::u16string>* calls = nullptr)
      : name_(std::move(name)), clean_(clean), calls_(calls) {}
  ~RecordingStage() { Record(u"destroyed"); }

  int32_t Init() override { return 0; }
  int32_t Start() override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Pause() override { return 0; }
  int32_t Resume() override { return 0; }
  int32_t GetStatus(SmartScanStatus& status) override {
    Record(u"GetStatus");
    status.state = 1;
    status.percent = percent;
    return 0;
  }
  std::u16string GetResultPage() override { return u"res:" + name_; }
  UINT GetTitleId() override { return 0; }
  int32_t GetResolveState() override { return 0; }
  int32_t IsClean() override {
    Record(u"IsClean");
    return clean_;
  }
  std::u16string GetResolveText() override { return {}; }
  std::u16string GetScanText() override { return {}; }
  const char16_t* GetName() override { return name_.c_str(); }
  void Resolve(const char16_t*) override {}

  // Public so that a test can set it after the stage has been added; GetStatus hands it on
  // unchecked, even above 100.
  int32_t percent = 0;

 private:
  void Record(const std::u16string& call) {
    if (calls_ != nullptr) {
      calls_->push_back(name_ + u"." + call);
    }
  }

  std::u16string name_;
  int32_t clean_;
  std::vector<std::u16string>* calls_;
};

// Adds stages named "0", "1", ... with these IsClean answers and weights.
void AddStages(SmartScanSharedState& run, const std::vector<int32_t>& cleanAnswers,
               const std::vector<int32_t>& weights = {}, std::vector<std::u16string>* calls = nullptr) {
  // The name is one character counted up from "0", so it is a digit for the first ten stages only.
  // A stage without a weight in the list gets 0.
  for (size_t index = 0; index < cleanAnswers.size(); ++index) {
    const int32_t weight = index < weights.size() ? weights[index] : 0;
    run.AddComponent(weight, std::make_shared<RecordingStage>(std::u16string(1, static_cast<char16_t>(u'0' + index)),
                                                              cleanAnswers[index], calls));
  }
}

// Turns a null stage into text, so a walk past the end can be compared like a step to a stage.
std::u16string NameOf(const SmartScanSharedState::Stage& stage) { return stage ? stage->GetName() : u"(none)"; }

TEST(SmartScanSharedState, TheFirstStageOfANameStaysWithItsWeight) {
  SmartScanSharedState run;
  const auto first = std::make_shared<RecordingStage>(u"ScanViruses", 1);
  run.AddComponent(10, first);
  run.AddComponent(20, std::make_shared<RecordingStage>(u"ScanBrowsers", 1));
  run.AddComponent(70, std::make_shared<RecordingStage>(u"ScanViruses", 0));
  ASSERT_EQ(run.CopyStages().size(), 2u);
  EXPECT_EQ(run.FindComponent(u"ScanViruses"), first);
  EXPECT_EQ(run.FindComponent(u"ScanDust"), nullptr);
  // Two steps are needed, because a stage's weight is added only when the one after it is taken.
  // Had the duplicate replaced the first stage's weight, the base would be 70.
  run.NextStage();
  run.NextStage();
  EXPECT_EQ(run.basePercent, 10) << "the first stage's weight, not the left-out one's";
}

TEST(SmartScanSharedState, NextStageAddsAWeightOnlyWhenTheFollowingStageIsTaken) {
  SmartScanSharedState run;
  AddStages(run, {1, 1, 1}, {10, 20, 30});
  // Taking stage 1 adds stage 0's 10, and taking stage 2 adds 20 more, which gives 30. The fourth
  // call finds no stage: the index moves to 3 but the base stays. The fifth changes nothing.
  const struct {
    const char16_t* stage;
    int32_t index;
    int32_t basePercent;
  } steps[] = {{u"0", 0, 0}, {u"1", 1, 10}, {u"2", 2, 30}, {u"(none)", 3, 30}, {u"(none)", 3, 30}};
  for (const auto& step : steps) {
    EXPECT_EQ(NameOf(run.NextStage()), step.stage);
    EXPECT_EQ(run.currentStage, step.index);
    EXPECT_EQ(run.basePercent, step.basePercent) << "the last stage's weight is never added";
  }
  SmartScanSharedState empty;
  EXPECT_EQ(empty.NextStage(), nullptr);
  EXPECT_EQ(empty.currentStage, 0);
}

TEST(SmartScanSharedState, ResultPagesWalkTheStagesThatAreNotClean) {
  SmartScanSharedState run;
  // The answer 0 means issues, so only the stages "1" and "3" have a result page.
  AddStages(run, {1, 0, 1, 0});
  bool first = false;
  EXPECT_EQ(NameOf(run.NextResult(first)), u"1");
  EXPECT_TRUE(first);
  EXPECT_EQ(run.firstResult, 1);
  EXPECT_EQ(NameOf(run.NextResult(first)), u"3");
  EXPECT_FALSE(first);
  EXPECT_EQ(run.NextResult(first), nullptr);
  EXPECT_EQ(run.currentResult, 4) << "past the end the index stays at the number of stages";
  EXPECT_EQ(run.firstResult, 1);

  // The flag is reset before the walk back, so the checks below see what PrevResult reports and
  // not what the walk forward left. From the end index 4 the first step back reaches stage 3.
  first = false;
  EXPECT_EQ(NameOf(run.PrevResult(first)), u"3");
  EXPECT_FALSE(first);
  EXPECT_EQ(NameOf(run.PrevResult(first)), u"1");
  EXPECT_TRUE(first);
  // The previous call left the flag true. Without the reset the check below would fail if
  // PrevResult does not write it when it finds no page.
  first = false;
  EXPECT_EQ(run.PrevResult(first), nullptr);
  EXPECT_FALSE(first);
  EXPECT_EQ(run.currentResult, 1) << "nothing before the first result page changes nothing";
}

TEST(SmartScanSharedState, ACleanRunHasNoResultPage) {
  SmartScanSharedState run;
  // Both 1 and 3 count as clean here, so the walk passes over both stages.
  AddStages(run, {1, 3});
  bool first = false;
  EXPECT_EQ(run.NextResult(first), nullptr);
  // The flag is true although no page was found, so a caller has to look at the returned stage
  // before trusting it.
  EXPECT_TRUE(first);
  EXPECT_EQ(run.currentResult, 2);
  EXPECT_EQ(run.firstResult, -1);
}

TEST(SmartScanSharedState, QueryStatusAsksTheResultStageWhileResolving) {
  std::vector<std::u16string> calls;
  SmartScanSharedState run;
  AddStages(run, {0, 0}, {30, 70}, &calls);
  // 77 and -5 are marks: before any stage is taken, QueryStatus must leave both of the caller's
  // variables as they were.
  SmartScanStatus untouched;
  untouched.percent = 77;
  int32_t overall = -5;
  run.QueryStatus(untouched, overall);
  EXPECT_EQ(untouched.percent, 77) << "no stage runs yet";
  EXPECT_EQ(overall, -5);
  EXPECT_TRUE(calls.empty());

  const auto stages = run.CopyStages();
  // The cast holds because AddStages puts only RecordingStage objects into the run.
  static_cast<RecordingStage&>(*stages[0]).percent = 33;
  static_cast<RecordingStage&>(*stages[1]).percent = 150;
  run.NextStage();
  SmartScanStatus status;
  run.QueryStatus(status, overall);
  EXPECT_EQ(status.percent, 33);
  // Stage 0 has weight 30 and stands at 33 percent: 30 * 33 / 100 is 9.9, cut to 9, on a base of
  // 0.
  EXPECT_EQ(overall, 9);

  // Two steps bring the result walk to stage 1 while the scan walk stays at stage 0, so the
  // recorded name shows which of the two indexes QueryStatus used.
  bool first = false;
  run.NextResult(first);
  run.NextResult(first);
  run.runState = kSmartScanResolving;
  // Drops the questions recorded so far, so the comparison below holds only those of the next
  // query.
  calls.clear();
  run.QueryStatus(status, overall);
  EXPECT_EQ(calls, std::vector<std::u16string>{u"1.GetStatus"});
  EXPECT_EQ(overall, 150) << "the result stage's own percent, without the cap";
}

TEST(SmartScanSharedState, UpdateOverallAddsTheWeightsShareOfTheStagePercent) {
  // The base is the weight of the stages passed, to which the current stage's share is added: 40 +
  // 30 * 50 / 100 is 55, while 90 + 15 is 105 and is capped. A negative sum, here -120, also ends
  // at 100. Without a current stage the earlier value stays.
  const struct {
    const char* what;
    std::vector<int32_t> weights;
    int stagesTaken;
    int32_t runState;
    int32_t stagePercent;
    int32_t overall;
  } rows[] = {
      {"9.9 truncated", {30}, 1, kSmartScanScanning, 33, 9},
      {"a whole small weight", {6}, 1, kSmartScanScanning, 100, 6},
      {"on top of the stages passed", {40, 30}, 2, kSmartScanScanning, 50, 55},
      {"capped at 100", {90, 30}, 2, kSmartScanScanning, 50, 100},
      {"a negative sum becomes 100", {30}, 1, kSmartScanScanning, -400, 100},
      {"the raw percent while resolving", {30}, 1, kSmartScanResolving, 150, 150},
      {"no stage taken yet", {30}, 0, kSmartScanScanning, 50, 42},
      {"past the last stage", {30}, 2, kSmartScanScanning, 50, 42},
  };
  for (const auto& row : rows) {
    SmartScanSharedState run;
    AddStages(run, std::vector<int32_t>(row.weights.size(), 1), row.weights);
    for (int taken = 0; taken < row.stagesTaken; ++taken) {
      run.NextStage();
    }
    // A value no calculation in the table yields, so the rows that expect 42 show that the stored
    // percent was returned and kept.
    run.overallPercent = 42;
    run.runState = row.runState;
    EXPECT_EQ(run.UpdateOverall(row.stagePercent), row.overall) << row.what;
    EXPECT_EQ(run.overallPercent, row.overall) << row.what;
  }
}

TEST(SmartScanSharedState, IsAllCleanAsksEveryStageUntilTheFirstThatIsNot) {
  // Each stage is asked for its status just before it is asked whether it is clean. In the third
  // row the last stage is missing from the calls because the walk stopped at the one before it.
  const struct {
    const char* what;
    std::vector<int32_t> answers;
    bool clean;
    std::vector<std::u16string> calls;
  } rows[] = {
      {"an empty run", {}, true, {}},
      {"resolved and still resolving", {1, 3}, true, {u"0.GetStatus", u"0.IsClean", u"1.GetStatus", u"1.IsClean"}},
      {"issues end the walk", {1, 0, 1}, false, {u"0.GetStatus", u"0.IsClean", u"1.GetStatus", u"1.IsClean"}},
      {"not resolved", {2}, false, {u"0.GetStatus", u"0.IsClean"}},
  };
  for (const auto& row : rows) {
    std::vector<std::u16string> calls;
    SmartScanSharedState run;
    AddStages(run, row.answers, {}, &calls);
    // The kept answer is set to the opposite of the right one. IsAllClean(false) must then return
    // the wrong answer without asking any stage, and IsAllClean(true) must ask, correct it and
    // store it.
    run.scanClean = row.clean ? 0 : 1;
    EXPECT_EQ(run.IsAllClean(false), !row.clean) << row.what << ": the kept answer";
    EXPECT_TRUE(calls.empty()) << row.what;
    EXPECT_EQ(run.IsAllClean(true), row.clean) << row.what;
    EXPECT_EQ(run.scanClean, row.clean ? 1 : 0) << row.what;
    EXPECT_EQ(calls, row.calls) << row.what;
  }
}

TEST(SmartScanSharedState, AStageEndsWithItsOwnDestructorWhenItsLastHolderLetsGo) {
  // Declared outside the block, since the stage writes to it while the block is being left.
  std::vector<std::u16string> calls;
  {
    SmartScanSharedState run;
    // make_shared ties the deleter to RecordingStage, so its own destructor runs even when the
    // last pointer is one to the base class.
    run.AddComponent(10, std::make_shared<RecordingStage>(u"ScanDust", 1, &calls));
    // Destroyed before the run, being declared after it, so the run is the last holder. One
    // "destroyed" entry shows that the stage ended once.
    SmartScanSharedState::Stage held = run.FindComponent(u"ScanDust");
    calls.clear();
  }
  EXPECT_EQ(calls, std::vector<std::u16string>{u"ScanDust.destroyed"});
}

class SmartScanStaleTest : public testing::Test {
 protected:
  // The current run belongs to the whole process and would otherwise still be there for the next
  // test. This body runs before the members are destroyed, so the run is let go while the clock is
  // still in place.
  ~SmartScanStaleTest() override { CurrentSmartScan().store(nullptr); }

  // FILETIME units of 100 ns become seconds, and the 11,644,473,600 seconds between 1601 and 1970
  // are taken off, which gives the Unix time that lastRun is compared with.
  int64_t Now() { return static_cast<int64_t>(clock_.SystemFileTime() / 10'000'000) - 11'644'473'600; }
  static void SetTimeToLive(int32_t seconds) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"SmartScansStateTTL", seconds), 0u);
  }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  machine::TemporaryPrefix prefix_;
};

TEST_F(SmartScanStaleTest, AFinishedRunGoesStaleWithItsStateItsIssuesAndItsAge) {
  // No time to live is set here, so the rows show the default of 3600 seconds, with 3600 itself
  // still fresh. Age matters only for the two reports: a running scan never goes stale by it, and
  // a stopped run or a clean scan report is stale at once.
  const struct {
    const char* what;
    int32_t runState;
    int32_t scanClean;
    int64_t ageSeconds;
    bool stale;
  } rows[] = {
      {"scanning, however old", kSmartScanScanning, 1, 100'000, false},
      {"resolving, however old", kSmartScanResolving, 0, 100'000, false},
      {"a clean report at once", kSmartScanScanReport, 1, 0, true},
      {"a report with issues within the hour", kSmartScanScanReport, 0, 3600, false},
      {"a report with issues past the hour", kSmartScanScanReport, 0, 3601, true},
      {"a resolve report within the hour", kSmartScanResolveReport, 1, 3600, false},
      {"a resolve report past the hour", kSmartScanResolveReport, 1, 3601, true},
      {"stopped at once", kSmartScanStopped, 0, 0, true},
      {"dated after now", kSmartScanResolveReport, 0, -1, true},
  };
  for (const auto& row : rows) {
    SmartScanSharedState run;
    run.runState = row.runState;
    run.scanClean = row.scanClean;
    run.lastRun = Now() - row.ageSeconds;
    EXPECT_EQ(run.IsStale(), row.stale) << row.what;
  }
}

TEST_F(SmartScanStaleTest, TheTimeToLiveIsReadAtEachCall) {
  SmartScanSharedState run;
  run.runState = kSmartScanResolveReport;
  run.lastRun = Now();
  // The clock advances in milliseconds, so the run is now 100 seconds old: fresh under the default
  // hour, stale once the limit is 60.
  clock_.Advance(100 * 1000);
  EXPECT_FALSE(run.IsStale());
  SetTimeToLive(60);
  EXPECT_TRUE(run.IsStale());
  SetTimeToLive(-5);
  // Brings the age back to 0, so the negative limit alone makes the run stale, and the same run is
  // fresh again under 3600.
  run.lastRun = Now();
  EXPECT_TRUE(run.IsStale()) << "a negative time to live keeps nothing";
  SetTimeToLive(3600);
  EXPECT_FALSE(run.IsStale());
}

TEST_F(SmartScanStaleTest, ReplacingTheCurrentRunWhileAnotherThreadLoadsItIsSafe) {
  std::atomic<bool> done = false;
  std::atomic<int> scanningRunsSeen = 0;
  std::thread reader([&] {
    while (!done) {
      // The loaded pointer shares ownership, so the run stays alive while its state is read, even
      // if the other thread replaces it meanwhile.
      if (const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load()) {
        scanningRunsSeen += run->runState == kSmartScanScanning ? 1 : 0;
      }
    }
  });
  for (int replacement = 0; replacement < 2000; ++replacement) {
    ReplaceCurrentSmartScan(std::make_unique<SmartScanSharedState>());
  }
  done = true;
  // The thread is joined before the assertions: a failed ASSERT returns from the test, and
  // destroying a thread that is still joinable ends the process.
  reader.join();
  ASSERT_NE(CurrentSmartScan().load(), nullptr);
  CurrentSmartScan().store(nullptr);
  EXPECT_EQ(CurrentSmartScan().load(), nullptr);
}

}  // namespace
