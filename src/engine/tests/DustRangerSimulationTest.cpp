// The simulated engine's clean-up service: whether it can run, its status words, its scan's two task sessions as
// the log gives them, the calls that move them, and the scenario step that moves them on a timeline.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "LoadedEngine.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "suite/settings/Settings.h"

namespace {

constexpr char16_t kFirstTask[] = u"{0986ACDC-25DA-4F95-8393-DFC23D105B9B}";
constexpr char16_t kSecondTask[] = u"{D818BA1D-C19E-4CF1-862A-E4C84A2680AE}";
constexpr DWORD kServiceNotReachable = 1753;

struct Session {
  int32_t status;
  int32_t counter;
  bool operator==(const Session&) const = default;
};

class DustRangerSimulationTest : public ::testing::Test {
 protected:
  DustRangerSimulationTest() {
    EXPECT_TRUE(engine_.Load());
    core_ = engine_.Core();
    EXPECT_NE(core_, nullptr);
    log_ = engine_.Log();
    EXPECT_NE(log_, nullptr);
  }
  static void SetState(const char16_t* key, const char16_t* value) {
    ASSERT_EQ(enginetest::LoadedEngine::SetState(key, value), 0u);
  }
  // The task's sessions as the clean-up stage reads them: the state and the percent field.
  std::vector<Session> Sessions(const char16_t* task) const {
    int32_t status = -1;
    int32_t counter = -1;
    HANDLE find = nullptr;
    std::vector<Session> read;
    EXPECT_EQ(log_->FindFirstTaskSession(nullptr, nullptr, task, 39, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &status, nullptr, &counter, nullptr, 0, 0, &find, 0, 0, 0, 0),
              0u);
    while (log_->FindNext(find) == 0) {
      read.push_back({status, counter});
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return read;
  }
  std::vector<DWORD> Status() const {
    DWORD words[3] = {9, 9, 9};
    EXPECT_EQ(core_->GetDustRangerScanStatus(&words[0], &words[1], &words[2]), 0u);
    return {words[0], words[1], words[2]};
  }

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
  SetState(u"DustRangerState", u"3");
  SetState(u"DustRangerService", u"1;7;8");
  EXPECT_EQ(core_->GetDustRangerState(&state), 0u);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(Status(), (std::vector<DWORD>{1, 7, 8}));
  EXPECT_NE(engine_.Journal().find("GetDustRangerState() -> 0\nGetDustRangerScanStatus() -> 0\n"), std::string::npos);
}

TEST_F(DustRangerSimulationTest, AScanRunsTheFirstTaskAndIsStoppedPausedAndResumedThroughBoth) {
  ASSERT_EQ(core_->StartDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{1, 0}}));
  EXPECT_EQ(Sessions(u"{0986acdc-25da-4f95-8393-dfc23d105b9b}"), (std::vector<Session>{{1, 0}})) << "any case";
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SetState(u"DustRangerFirstSession", u"5;100");
  SetState(u"DustRangerSecondSession", u"1;2");
  EXPECT_EQ(core_->PauseDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{2, 2}}));
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}})) << "a finished session stays finished";
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "paused counts as active";
  EXPECT_EQ(core_->ResumeDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{1, 2}}));
  EXPECT_EQ(core_->StopDustRangerScan(), 0u);
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{4, 2}}));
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
  SetState(u"DustRangerService", u"1;0;0");
  EXPECT_EQ(core_->StartDustRangerScan(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  SetState(u"DustRangerService", u"0;0;0");
  SetState(u"ServiceStopped", u"1");
  int32_t state = -1;
  DWORD word = 0;
  EXPECT_EQ(core_->GetDustRangerState(&state), kServiceNotReachable);
  EXPECT_EQ(core_->GetDustRangerScanStatus(&word, &word, &word), kServiceNotReachable);
  for (auto call : {&IZemroCore::StartDustRangerScan, &IZemroCore::StopDustRangerScan, &IZemroCore::PauseDustRangerScan,
                    &IZemroCore::ResumeDustRangerScan}) {
    EXPECT_EQ((core_->*call)(), kServiceNotReachable);
  }
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{});
  EXPECT_EQ(core_->GetDustRangerState(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DustRangerSimulationTest, AnInjectedFailureAnswersInsteadOfTheService) {
  engine_.InjectFailure("StartDustRangerScan", 1460);
  engine_.InjectFailure("GetDustRangerState", 5);
  int32_t state = -1;
  EXPECT_EQ(core_->StartDustRangerScan(), 1460u);
  EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{}) << "nothing started";
  EXPECT_EQ(core_->GetDustRangerState(&state), 5u);
  EXPECT_EQ(state, -1);
}

TEST_F(DustRangerSimulationTest, AStoredSessionThatIsNotOneReadsAsNone) {
  for (const char16_t* stored : {u"", u"1", u"1;2;3", u"x;0", u"1;x"}) {
    SetState(u"DustRangerFirstSession", stored);
    EXPECT_EQ(Sessions(kFirstTask), std::vector<Session>{});
  }
}

TEST_F(DustRangerSimulationTest, TheScenarioStepMovesTheServiceTheSessionsAndTheCounters) {
  engine_.Prefix().Write(
      std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
      R"([{"afterMs": 0, "slot": "ChangeDustRanger", "arguments": [{"service": 1, "first": [5, 100],)"
      R"( "second": [1, 6], "Garbage": 4, "Tweaks": 2}]},)"
      R"( {"afterMs": 0, "slot": "ChangeDustRanger", "arguments": [{"first": "x"}]}])");
  ZmSilentNotificationSink sink;
  ASSERT_EQ(core_->RegisterNotification(&sink, 0, 0), 0u);
  // The steps run on the engine's own thread; their journal lines follow their changes.
  while (engine_.Journal().find("DustRanger:ChangeDustRanger([{\"first\":\"x\"}]) -> 87") == std::string::npos) {
    std::this_thread::yield();
  }
  EXPECT_NE(engine_.Journal().find("DustRanger:ChangeDustRanger([{\"Garbage\":4,"), std::string::npos)
      << engine_.Journal();
  EXPECT_EQ(Status(), (std::vector<DWORD>{1, 0, 0}));
  EXPECT_EQ(Sessions(kFirstTask), (std::vector<Session>{{5, 100}}));
  EXPECT_EQ(Sessions(kSecondTask), (std::vector<Session>{{1, 6}}));
  int32_t garbage = 0;
  int32_t tweaks = 0;
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/Garbage", &garbage), 0u);
  ASSERT_EQ(kdw::settings::GetProperty(u"zemrocfg://zemro5/DustRanger/Tweaks", &tweaks), 0u);
  EXPECT_EQ(garbage, 4);
  EXPECT_EQ(tweaks, 2);
}

}  // namespace
