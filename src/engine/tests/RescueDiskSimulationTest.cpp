// The simulated engine's rescue disc: the task's one session as the log gives it, the creation and its cancel
// with their answers and journal lines, the restart request, and the scenario steps that move the session on a
// timeline counted from the creation's start.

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

namespace {

constexpr char16_t kTask[] = u"{7F59730D-9215-4C91-B348-50E6E7DB0587}";
constexpr char16_t kFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\Setup\\ZemroPEToolkit";
// The answer expected from creating and cancelling while the ServiceStopped state is set.
constexpr DWORD kServiceNotReachable = 1753;

// One row of the log's answer; the defaulted comparison lets a test compare whole lists of
// sessions at once.
struct Session {
  int32_t state;
  int64_t stage;
  int32_t progress;
  bool operator==(const Session&) const = default;
};

class RescueDiskSimulationTest : public ::testing::Test {
 protected:
  // The engine must be loaded before its interfaces can be asked for. Sharing the clock last puts
  // the engine on time that moves only when a test advances it.
  void SetUp() override {
    ASSERT_TRUE(engine_.Load());
    core_ = engine_.Core();
    ASSERT_NE(core_, nullptr);
    log_ = engine_.Log();
    ASSERT_NE(log_, nullptr);
    engine_.ShareClock(clock_);
  }
  static void SetState(const char16_t* key, const char16_t* value) {
    ASSERT_EQ(enginetest::LoadedEngine::SetState(key, value), 0u);
  }
  // The task's sessions as the rescue disc page reads them: state, stage and progress.
  std::vector<Session> Sessions() const {
    // The search is given the addresses of these fields and fills them anew at each step, so every
    // row must be copied out before the next FindNext. The -1 values would show a field that was
    // never filled.
    Session read{-1, -1, -1};
    HANDLE find = nullptr;
    std::vector<Session> sessions;
    EXPECT_EQ(
        log_->FindFirstTaskSession(nullptr, nullptr, kTask, 260, &read.stage, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &read.state, nullptr, &read.progress, nullptr, 0, 0, &find, 0, 0, 0, 0),
        0u);
    // Any answer other than 0 ends the rows; the search handle is closed after that, also when
    // there was no row.
    while (log_->FindNext(find) == 0) {
      sessions.push_back(read);
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return sessions;
  }
  // The last argument goes with the toolkit: 2 when one is asked for and 0 when toolkit is 0.
  DWORD Create(DWORD kind, const char16_t* target, DWORD toolkit) const {
    return core_->CreateRescueDisk(kTask, kind, target, toolkit, kFolder, toolkit != 0 ? 2 : 0);
  }
  // Steps count afterMs in milliseconds. They must be written before the call that starts their
  // timeline: the creation for rescue steps, the registration of a sink for the others.
  void WriteScenario(const std::string& steps) const {
    engine_.Prefix().Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json", steps);
  }
  // Counts the places where the text occurs, so the start of a line is enough to prove that no
  // such entry was made.
  size_t JournalCount(const std::string& line) const {
    const std::string journal = engine_.Journal();
    size_t count = 0;
    for (size_t at = journal.find(line); at != std::string::npos; at = journal.find(line, at + 1)) {
      ++count;
    }
    return count;
  }

  // Outlives the engine, which goes by it until it is unloaded.
  crt::ManualClock clock_;
  // Declared after clock_ because members are destroyed in reverse order, so the engine goes
  // first.
  enginetest::LoadedEngine engine_;
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
};

// With a toolkit the session starts as state 1 at stage 1, without one at stage 3. While it runs a
// second creation is refused, even of another kind. Cancelling sets state 4 and keeps the stage,
// after which a further cancel finds nothing and a new creation replaces the old session.
TEST_F(RescueDiskSimulationTest, ACreationStartsAtTheFirstStageItsToolkitNeedsAndIsJournaledWithItsTarget) {
  EXPECT_EQ(Sessions(), std::vector<Session>{});
  ASSERT_EQ(Create(0, u"D:\\rescue.iso", 5), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 1, 0}}));
  EXPECT_EQ(Create(1, u"E:\\", 0), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(engine_.Journal().find("CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 0, D:\\rescue.iso, 5, "
                                   "C:\\Program Files\\ZEMRO Software\\Zemro\\Setup\\ZemroPEToolkit, 2) -> 0\n"),
            std::string::npos)
      << engine_.Journal();
  ASSERT_EQ(core_->CancelRescueDisk(kTask, 0), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 1, 0}}));
  EXPECT_EQ(core_->CancelRescueDisk(kTask, 0), static_cast<DWORD>(ERROR_NOT_FOUND)) << "nothing runs";
  ASSERT_EQ(Create(1, u"E:\\", 0), 0u) << "a cancelled creation starts afresh";
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 3, 0}})) << "an installed kit needs no toolkit";
  EXPECT_FALSE(engine_.Prefix().Exists(u"D:\\rescue.iso")) << "no image is written";
}

// An unknown kind, an empty target and a foreign task are refused as parameters. With the service
// stopped even correct calls are turned down, and after all of these there must still be no
// session.
TEST_F(RescueDiskSimulationTest, WrongArgumentsAndAStoppedServiceStartNothing) {
  EXPECT_EQ(Create(2, u"D:\\rescue.iso", 5), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Create(0, u"", 5), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(core_->CreateRescueDisk(u"{00000000-0000-0000-0000-000000000000}", 0, u"D:\\a.iso", 5, kFolder, 2),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(core_->CancelRescueDisk(u"{00000000-0000-0000-0000-000000000000}", 0),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetState(u"ServiceStopped", u"1");
  EXPECT_EQ(Create(0, u"D:\\rescue.iso", 5), kServiceNotReachable);
  EXPECT_EQ(core_->CancelRescueDisk(kTask, 0), kServiceNotReachable);
  EXPECT_EQ(Sessions(), std::vector<Session>{});
}

// The stored form is state;stage;progress with exactly three numbers. Too few or too many fields,
// or one that is not a number, make the whole text count as no session. The stage 8589934592 is 2
// to the power 33, so it would be lost in 32 bits.
TEST_F(RescueDiskSimulationTest, AStoredSessionThatIsNotOneReadsAsNoneAndTheRestartRequestIsJournaled) {
  for (const char16_t* stored : {u"", u"1;2", u"1;2;3;4", u"x;1;0", u"1;x;0"}) {
    SetState(u"RescueDiskSession", stored);
    EXPECT_EQ(Sessions(), std::vector<Session>{});
  }
  SetState(u"RescueDiskSession", u"2;8589934592;40");
  EXPECT_EQ(Sessions(), (std::vector<Session>{{2, 8589934592, 40}})) << "the stage is 64 bits wide";
  EXPECT_EQ(core_->RequestReboot(), 0u);
  EXPECT_NE(engine_.Journal().find("RequestReboot() -> 0\n"), std::string::npos);
}

TEST_F(RescueDiskSimulationTest, TheScenarioStepsMoveTheSessionFromTheCreationsStartEachTakenOnce) {
  WriteScenario(R"([{"afterMs": 1000, "slot": "ChangeRescueDisk", "arguments": [{"stage": 2, "progress": 30}]},)"
                R"( {"afterMs": 1000, "slot": "ChangeRescueDisk", "arguments": [{"stage": "x"}]},)"
                R"( {"afterMs": 2000, "slot": "ChangeRescueDisk", "arguments": [{"state": 5, "progress": 100}]},)"
                R"( {"afterMs": 2000, "slot": "ChangeRescueDisk", "arguments": [{"state": 1}]}])");
  // Time is spent before the creation on purpose: had the steps counted from the load, those at
  // 1000 and 2000 would be due already.
  clock_.Advance(5000);
  EXPECT_EQ(Sessions(), std::vector<Session>{}) << "no creation, no session";
  ASSERT_EQ(Create(0, u"D:\\rescue.iso", 5), 0u);
  clock_.Advance(999);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 1, 0}})) << "the time before the creation does not count";
  clock_.Advance(1);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 2, 30}}));
  // Reading again at the same time must not take the step a second time; the journal count below
  // confirms it.
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 2, 30}}));
  EXPECT_EQ(JournalCount("RescueDisk:ChangeRescueDisk([{\"progress\":30,\"stage\":2}]) -> 0\n"), 1u)
      << engine_.Journal();
  // The step with a stage that is no number is journaled with error 87 and leaves the session at
  // stage 2, progress 30.
  EXPECT_EQ(JournalCount("RescueDisk:ChangeRescueDisk([{\"stage\":\"x\"}]) -> 87\n"), 1u) << engine_.Journal();
  // This jump makes both steps at 2000 due together. The first sets state 5, which ends the
  // session but keeps stage 2, so the second is neither applied nor journaled.
  clock_.Advance(60000);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{5, 2, 100}})) << "a step after the session's end is not taken";
  EXPECT_EQ(JournalCount("RescueDisk:ChangeRescueDisk([{\"state\":1}])"), 0u);

  ASSERT_EQ(Create(0, u"D:\\rescue.iso", 5), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 1, 0}})) << "a new creation starts the timeline afresh";
  // The session is not read between this and the cancel, so the result shows that steps already
  // due are taken before the cancel ends it. The steps at 2000 then come too late to change
  // anything.
  clock_.Advance(1000);
  ASSERT_EQ(core_->CancelRescueDisk(kTask, 0), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 2, 30}})) << "the cancel ends the session the steps had reached";
  clock_.Advance(1000);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 2, 30}}));
}

// Registering a sink starts the general scenario, whose steps are due at once here. The rescue
// step must be passed over without a session or a journal line, since it belongs to a creation's
// own timeline.
TEST_F(RescueDiskSimulationTest, TheScenarioStartedAtRegistrationLeavesTheRescueStepsToTheCreation) {
  WriteScenario(R"([{"afterMs": 0, "slot": "ChangeRescueDisk", "arguments": [{"state": 1, "stage": 4}]},)"
                R"( {"afterMs": 0, "slot": "OnUpdateResult", "arguments": [6]}])");
  ZmSilentNotificationSink sink;
  ASSERT_EQ(core_->RegisterNotification(&sink, 0, 0), 0u);
  // The steps run in order on the engine's own thread: once the second is journaled the first had its turn.
  while (engine_.Journal().find("Notify:OnUpdateResult") == std::string::npos) {
    std::this_thread::yield();
  }
  EXPECT_EQ(Sessions(), std::vector<Session>{});
  EXPECT_EQ(JournalCount("RescueDisk:"), 0u) << engine_.Journal();
}

}  // namespace
