// The simulated engine's clean-up service: whether it can run, its status words, its five task sessions as the log
// gives them, the calls that move them, the scenario step that moves them on a timeline, and the drives of its boot
// media.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/settings/Settings.h"

namespace {

// The log looks sessions up by these task texts. Letter case does not matter: the scan test finds
// the same session with the first text in lower case.
constexpr char16_t kFirstTask[] = u"{0986ACDC-25DA-4F95-8393-DFC23D105B9B}";
constexpr char16_t kSecondTask[] = u"{D818BA1D-C19E-4CF1-862A-E4C84A2680AE}";
constexpr char16_t kCleanTask[] = u"{DD97123B-2995-45BD-B405-53A4AD2B57C2}";
constexpr char16_t kBootTask[] = u"{6EB9DABB-4176-4287-851E-CCAE762130CB}";
// The answer of the core calls tested here while the state "ServiceStopped" is 1. The journal
// writes it in decimal, so the literal "-> 1753" in the drives test must change along with it.
constexpr DWORD kServiceNotReachable = 1753;

// One session as the log reports it. The tests show the status as 1 after a start or a resume, 2
// after a pause, 4 after a stop and 5 once finished; the counter stays as it was through a pause,
// a resume and a stop.
struct Session {
  int32_t status;
  int32_t counter;
  // Lets whole vectors be compared, so a missing or surplus session fails a test just as a wrong
  // value does.
  bool operator==(const Session&) const = default;
};

class DustRangerSimulationTest : public ::testing::Test {
 protected:
  // Fatal assertions cannot be used in a constructor, so a failed load is recorded here with
  // EXPECT and does not end the test by itself.
  DustRangerSimulationTest() {
    EXPECT_TRUE(engine_.Load());
    core_ = engine_.Core();
    EXPECT_NE(core_, nullptr);
    log_ = engine_.Log();
    EXPECT_NE(log_, nullptr);
    // From here on the engine goes by the manual clock, so timeline steps fall due when a test
    // calls Advance and not as real time passes.
    engine_.ShareClock(clock_);
  }
  // Stores one named value of the simulated engine as text; several fields are joined with
  // semicolons, as in "1;7;8". A failed ASSERT leaves this helper only, and the calling test runs
  // on.
  static void SetState(const char16_t* key, const char16_t* value) {
    ASSERT_EQ(enginetest::LoadedEngine::SetState(key, value), 0u);
  }
  // The task's sessions as the clean-up stage reads them: the state and the percent field.
  std::vector<Session> Sessions(const char16_t* task) const {
    // No test expects -1 in a session, so a field the log never fills shows up in the comparison.
    int32_t status = -1;
    int32_t counter = -1;
    HANDLE find = nullptr;
    std::vector<Session> read;
    // The call only hands over the addresses to fill; the values arrive with each FindNext. Both
    // locals must therefore stay in place until FindClose. A task without a session is no error:
    // the call still returns 0 and the first FindNext ends the loop.
    EXPECT_EQ(log_->FindFirstTaskSession(nullptr, nullptr, task, 39, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &status, nullptr, &counter, nullptr, 0, 0, &find, 0, 0, 0, 0),
              0u);
    while (log_->FindNext(find) == 0) {
      read.push_back({status, counter});
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return read;
  }
  // The stage a task's session carries in its first count; -1 without a session.
  int64_t Stage(const char16_t* task) const {
    // The stage needs 64 bits: one test stores 4294967297, which is 2^32 + 1 and would read as 1
    // if it were cut to 32 bits.
    int64_t stage = -1;
    HANDLE find = nullptr;
    EXPECT_EQ(log_->FindFirstTaskSession(nullptr, nullptr, task, 64, &stage, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0),
              0u);
    // One FindNext is enough, since only the first session is asked for. Setting -1 again on
    // failure keeps "no session" apart from stage 0, whatever the call left in the variable.
    if (log_->FindNext(find) != 0) {
      stage = -1;
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return stage;
  }
  // Gives the three status words in argument order. They start at 9 so that a word the call fails
  // to write cannot pass for an expected 0.
  std::vector<DWORD> Status() const {
    DWORD words[3] = {9, 9, 9};
    EXPECT_EQ(core_->GetDustRangerScanStatus(&words[0], &words[1], &words[2]), 0u);
    return {words[0], words[1], words[2]};
  }

  // Members are destroyed in reverse order, so declaring the clock before the engine keeps it
  // alive until the engine is gone. Swapping the two would leave the engine with a dangling clock.
  crt::ManualClock clock_;
  enginetest::LoadedEngine engine_;
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
};

TEST_F(DustRangerSimulationTest, AFreshServiceCanRunAndHasNoSessions) {
  int32_t state = -1;
  EXPECT_EQ(core_->GetDustRangerState(&state), 0u);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(Status(), (std::vector<DWORD>{0, 0, 0}));
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{});
  EXPECT_EQ(Sessions(kSecondTask), std::vector<Session>{});
  // State set after the first reads shows in the next call without a reload. The three fields of
  // "1;7;8" become the three status words in the same order.
  SetState(u"DustRangerState", u"3");
  SetState(u"DustRangerService", u"1;7;8");
  EXPECT_EQ(core_->GetDustRangerState(&state), 0u);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(Status(), (std::vector<DWORD>{1, 7, 8}));
  // The two lines are searched for as one text, so they must stand next to each other in this
  // order, with no other call journaled between them.
  EXPECT_NE(engine_.Journal().find("GetDustRangerState() -> 0\nGetDustRangerScanStatus() -> 0\n"), std::string::npos);
}

// Walks one scan through its whole life. The stored states in the middle put it in its second
// half, with the first task finished and the second one running, so that pause, resume and stop
// each have a finished session to leave alone.
TEST_F(DustRangerSimulationTest, AScanRunsTheFirstTaskAndIsStoppedPausedAndResumedThroughBoth) {
  ASSERT_EQ(core_->StartDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{1, 0}}));
  EXPECT_EQ(Sessions(u"{0986acdc-25da-4f95-8393-dfc23d105b9b}"), (std::vector<Session>{{1, 0}})) << "any case";
  // The refusal rests on the running first session. The journal shows the same answer as 183 in
  // the list at the end.
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SetState(u"DustRangerFirstSession", u"5;100");
  SetState(u"DustRangerSecondSession", u"1;2");
  // Only the running session changes, from {1, 2} to {2, 2}; the counter is kept, so that a resume
  // can go on from {1, 2}.
  EXPECT_EQ(core_->PauseDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{2, 2}}));
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}})) << "a finished session stays finished";
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "paused counts as active";
  EXPECT_EQ(core_->ResumeDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{1, 2}}));
  EXPECT_EQ(core_->StopDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{4, 2}}));
  // A new start resets the first task from {5, 100} to {1, 0} and drops the stopped session of the
  // second one, so nothing of the former scan is left in the log.
  ASSERT_EQ(core_->StartDustRangerScan(), 0u) << "a stopped scan starts afresh";
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{1, 0}}));
  EXPECT_EQ(Sessions(kSecondTask), std::vector<Session>{});
  for (const char* line :
       {"StartDustRangerScan() -> 0\n", "StartDustRangerScan() -> 183\n", "PauseDustRangerScan() -> 0\n",
        "ResumeDustRangerScan() -> 0\n", "StopDustRangerScan() -> 0\n"}) {
    EXPECT_NE(engine_.Journal().find(line), std::string::npos) << line;
  }
}

TEST_F(DustRangerSimulationTest, NothingStartsWhileTheServiceIsBusyOrTheEngineServiceIsStopped) {
  // The first status word alone blocks a start, even though no task has a session yet.
  SetState(u"DustRangerService", u"1;0;0");
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  // The busy word is cleared first, so the refusals below can only come from the stopped engine
  // service.
  SetState(u"DustRangerService", u"0;0;0");
  SetState(u"ServiceStopped", u"1");
  int32_t state = -1;
  DWORD word = 0;
  EXPECT_EQ(core_->GetDustRangerState(&state), kServiceNotReachable);
  EXPECT_EQ(core_->GetDustRangerScanStatus(&word, &word, &word), kServiceNotReachable);
  // The four calls share one signature, which lets them stand in a single list of member pointers.
  for (auto call : {&IZemroCore::StartDustRangerScan, &IZemroCore::StopDustRangerScan, &IZemroCore::PauseDustRangerScan,
                    &IZemroCore::ResumeDustRangerScan}) {
    EXPECT_EQ((core_->*call)(), kServiceNotReachable);
  }
  // The log still answers while the service is stopped: Sessions itself expects its calls to
  // return 0.
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{});
  // The service is still stopped here, yet the answer is not 1753, so the null check comes before
  // the check of the service.
  EXPECT_EQ(core_->GetDustRangerState(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DustRangerSimulationTest, AnInjectedFailureAnswersInsteadOfTheService) {
  // The failure is named after the call and its number comes back unchanged. The call's own work
  // is skipped: no session appears, and the state variable keeps its -1.
  engine_.InjectFailure("StartDustRangerScan", 1460);
  engine_.InjectFailure("GetDustRangerState", 5);
  int32_t state = -1;
  EXPECT_EQ(core_->StartDustRangerScan(), 1460u);
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{}) << "nothing started";
  EXPECT_EQ(core_->GetDustRangerState(&state), 5u);
  EXPECT_EQ(state, -1);
}

TEST_F(DustRangerSimulationTest, AStoredSessionThatIsNotOneReadsAsNone) {
  // A stored session needs two or three numeric fields. The rows cover too few fields, too many,
  // and a field that is no number in each of the three positions.
  for (const char16_t* stored : {u"", u"1", u"1;2;3;4", u"x;0", u"1;x", u"1;2;x"}) {
    SetState(u"DustRangerFirstSession", stored);
    EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{});
  }
}

TEST_F(DustRangerSimulationTest, EveryTaskKeepsItsSessionWithItsStageAndACleanUpStartsTheCleanTask) {
  // The optional third field is the stage. It is read through Stage only, so the session itself
  // still compares as {1, 5}.
  SetState(u"DustRangerBootSession", u"1;5;4294967297");
  EXPECT_EQ(Sessions(kBootTask), (std::vector<Session>{{1, 5}}));
  EXPECT_EQ(Stage(kBootTask), 4294967297);
  EXPECT_EQ(Stage(kSecondTask), -1) << "no session";
  SetState(u"DustRangerSecondSession", u"2;6");
  EXPECT_EQ(Stage(kSecondTask), 0) << "a session without a stage is at stage 0";
  SetState(u"DustRangerCleanSession", u"5;100");
  ASSERT_EQ(core_->StartSkipfastClean(3), 0u);
  EXPECT_EQ(Sessions(kCleanTask), (std::vector<Session>{{1, 0}})) << "a new run replaces the finished one";
  EXPECT_NE(engine_.Journal().find("StartSkipfastClean(3) -> 0\n"), std::string::npos);
}

TEST_F(DustRangerSimulationTest, TheRunStepsMoveAScanAndACleanUpFromTheirStartsWhileTheyRun) {
  // The steps for the scan and for the clean-up share one file. Each afterMs counts from the start
  // of the run its slot belongs to, not from the loading of the engine. The step at 3000 would set
  // the first session back to {1, 1}, which makes it visible if steps went on after the scan had
  // finished.
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 1000, "slot": "ChangeDustRangerScan", "arguments": [{"first": [1, 40]}]},)"
      R"( {"afterMs": 2000, "slot": "ChangeDustRangerScan", "arguments": [{"first": [5, 100], "second": [5, 6]}]},)"
      R"( {"afterMs": 3000, "slot": "ChangeDustRangerScan", "arguments": [{"first": [1, 1]}]},)"
      R"( {"afterMs": 1000, "slot": "ChangeDustRangerClean", "arguments": [{"clean": [5, 100], "Garbage": 0}]}])");
  // 5000 ms lies beyond every step in the file, so any step counted from the loading would already
  // have shown.
  clock_.Advance(5000);
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{}) << "no run, no steps";
  ASSERT_EQ(core_->StartSkipfastScan(), 0u);
  // 999 ms and then 1 ms test the edge: a step is due at exactly its afterMs, not before.
  clock_.Advance(999);
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{1, 0}})) << "the time before the start does not count";
  clock_.Advance(1);
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{1, 40}}));
  // This one jump makes the steps at 2000 and 3000 due together. They are taken in order: the
  // first of them finishes both sessions, and that ends the run before the other one's turn.
  clock_.Advance(60000);
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}}));
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{5, 6}}));
  // The journal writes arguments without blanks, so the search text is [1,1] although the file has
  // [1, 1].
  EXPECT_EQ(engine_.Journal().find("ChangeDustRangerScan([{\"first\":[1,1]}])"), std::string::npos)
      << "a step after the run's end is not taken";
  EXPECT_EQ(engine_.Journal().find("ChangeDustRangerClean"), std::string::npos) << "the clean-up's wait for theirs";

  ASSERT_EQ(core_->StartSkipfastClean(7), 0u);
  clock_.Advance(1000);
  EXPECT_EQ(Sessions(kCleanTask), (std::vector<Session>{{5, 100}}));
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}})) << "the scan's steps are not taken again";
  // The keys are journaled in sorted order, capitals first, which puts "Garbage" before "clean"
  // although the file names them the other way round.
  EXPECT_NE(engine_.Journal().find("DustRanger:ChangeDustRangerClean([{\"Garbage\":0,\"clean\":[5,100]}]) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
}

TEST_F(DustRangerSimulationTest, TheBootMediaDrivesComeFromTheEnginesStateAndOnlyListedOnesAreWritten) {
  // Text left over from before the call must be replaced, not added to.
  std::u16string drives = u"stale";
  ASSERT_EQ(core_->GetSkipfastCdDrives(drives), 0u);
  // The text after the last comma identifies the drive: BurnSkipfastCd takes the 1 from this line,
  // and "a b" further down.
  EXPECT_EQ(drives, u"DVD-RW Drive (D:),1");
  ASSERT_EQ(core_->GetSkipfastUsbDrives(drives), 0u);
  // The last two numbers of a line are the arguments for CreateSkipfastUsb, so "8,4" matches (8,
  // 4). The third line lacks its second number and does not count as (9, 0).
  EXPECT_EQ(drives, u"0,E: [STICK],7,3\n1,F: [BACKUP],8,4\n2,G: [CARD],9") << "two drives and one unreadable line";
  EXPECT_EQ(core_->BurnSkipfastCd(u"1"), 0u);
  EXPECT_EQ(core_->BurnSkipfastCd(u"2"), static_cast<DWORD>(ERROR_NOT_FOUND));
  EXPECT_EQ(core_->BurnSkipfastCd(nullptr), static_cast<DWORD>(ERROR_NOT_FOUND));
  EXPECT_EQ(core_->CreateSkipfastUsb(8, 4), 0u);
  EXPECT_EQ(core_->CreateSkipfastUsb(9, 0), static_cast<DWORD>(ERROR_NOT_FOUND)) << "the unreadable line is none";
  // In the stored state a bar separates the drives; the getter turns it into a line break.
  SetState(u"SkipfastCdDrives", u"Burner 1,3|Burner 2,a b");
  SetState(u"SkipfastUsbDrives", u"");
  ASSERT_EQ(core_->GetSkipfastCdDrives(drives), 0u);
  EXPECT_EQ(drives, u"Burner 1,3\nBurner 2,a b");
  EXPECT_EQ(core_->BurnSkipfastCd(u"a b"), 0u);
  ASSERT_EQ(core_->GetSkipfastUsbDrives(drives), 0u);
  EXPECT_EQ(drives, u"");
  SetState(u"ServiceStopped", u"1");
  EXPECT_EQ(core_->GetSkipfastCdDrives(drives), kServiceNotReachable);
  EXPECT_EQ(core_->CreateSkipfastUsb(8, 4), kServiceNotReachable);
  for (const char* line :
       {"GetSkipfastCdDrives() -> 0\n", "BurnSkipfastCd(a b) -> 0\n", "BurnSkipfastCd((null)) -> 1168\n",
        "CreateSkipfastUsb(8, 4) -> 0\n", "CreateSkipfastUsb(8, 4) -> 1753\n"}) {
    EXPECT_NE(engine_.Journal().find(line), std::string::npos) << line;
  }
}

TEST_F(DustRangerSimulationTest, TheScenarioStepMovesTheServiceTheSessionsAndTheCounters) {
  // Both steps are due at 0 ms, so the clock need not move. The second one has text where a
  // session's numbers belong; it is refused with 87 and marks the end of the timeline for the wait
  // below.
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 0, "slot": "ChangeDustRanger", "arguments": [{"service": 1, "first": [5, 100],)"
      R"( "second": [1, 6], "Garbage": 4, "Tweaks": 2, "boot": [1, 30, 2], "CleaningResult": 1}]},)"
      R"( {"afterMs": 0, "slot": "ChangeDustRanger", "arguments": [{"first": "x"}]}])");
  ZmSilentNotificationSink sink;
  ASSERT_EQ(core_->RegisterNotification(&sink, 0, 0), 0u);
  // The steps run on the engine's own thread; their journal lines follow their changes.
  while (engine_.Journal().find("DustRanger:ChangeDustRanger([{\"first\":\"x\"}]) -> 87") == std::string::npos) {
    std::this_thread::yield();
  }
  // The search stops after the second sorted key, so the remaining fields of the step are checked
  // through their effects instead.
  EXPECT_NE(engine_.Journal().find("DustRanger:ChangeDustRanger([{\"CleaningResult\":1,\"Garbage\":4,"),
            std::string::npos)
      << engine_.Journal();
  EXPECT_EQ(Status(), (std::vector<DWORD>{1, 0, 0}));
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}}));
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{1, 6}}));
  EXPECT_EQ(Sessions(kBootTask), (std::vector<Session>{{1, 30}}));
  EXPECT_EQ(Stage(kBootTask), 2);
  int32_t cleaningResult = 0;
  // CleaningResult, Garbage and Tweaks are not part of a session. The step writes them to the
  // settings, where they are read back by path.
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/CleaningResult", &cleaningResult), 0u);
  EXPECT_EQ(cleaningResult, 1);
  int32_t garbage = 0;
  int32_t tweaks = 0;
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/Garbage", &garbage), 0u);
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/Tweaks", &tweaks), 0u);
  EXPECT_EQ(garbage, 4);
  EXPECT_EQ(tweaks, 2);
}

}  // namespace
