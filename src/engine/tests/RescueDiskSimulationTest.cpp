// The simulated engine's rescue disc: the task's one session as the log gives it, the creation and its cancel
// with their answers and journal lines, the restart request, and the scenario step that moves the session on a
// timeline.

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SeededPrefix.h"
#include "crt/ErrorCodes.h"
#include "engine/DataLibrary.h"
#include "engine/DataLibraryExports.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SilentNotificationSinks.h"
#include "enginesim/DataLibraryControl.h"
#include "modules/Modules.h"
#include "suite/settings/Settings.h"

namespace {

constexpr char16_t kTask[] = u"{7F59730D-9215-4C91-B348-50E6E7DB0587}";
constexpr char16_t kFolder[] = u"C:\\Program Files\\ZEMRO Software\\Zemro\\Setup\\ZemroPEToolkit";
constexpr DWORD kServiceNotReachable = 1753;

struct Session {
  int32_t state;
  int64_t stage;
  int32_t progress;
  bool operator==(const Session&) const = default;
};

class RescueDiskSimulationTest : public ::testing::Test {
 protected:
  RescueDiskSimulationTest() : path_(prefix_.InstallDataLibrary(ZM_DATA_LIBRARY, engine::kDataLibraryFileName)) {
    EXPECT_EQ(library_.Load(path_), 0u);
    EXPECT_EQ(library_.GetZemro(&core_), 0u);
    EXPECT_EQ(library_.GetLog(&log_), 0u);
    control_ = LoadLibraryW(path_.c_str());
  }
  ~RescueDiskSimulationTest() override {
    if (control_ != nullptr) {
      FreeLibrary(control_);
    }
  }
  static void SetState(const char16_t* key, const char16_t* value) {
    ASSERT_EQ(kdw::settings::SetProperty((std::u16string(u"zemrocfg://enginesim/State/") + key).c_str(), value), 0u);
  }
  std::string Journal() const {
    return enginesim::ReadJournal(
        reinterpret_cast<enginesim::JournalFunction>(GetProcAddress(control_, enginesim::kJournalExport)));
  }
  // The task's sessions as the rescue disc page reads them: state, stage and progress.
  std::vector<Session> Sessions() const {
    Session read{-1, -1, -1};
    HANDLE find = nullptr;
    std::vector<Session> sessions;
    EXPECT_EQ(
        log_->FindFirstTaskSession(nullptr, nullptr, kTask, 260, &read.stage, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, &read.state, nullptr, &read.progress, nullptr, 0, 0, &find, 0, 0, 0, 0),
        0u);
    while (log_->FindNext(find) == 0) {
      sessions.push_back(read);
    }
    EXPECT_EQ(log_->FindClose(find), 0u);
    return sessions;
  }
  DWORD Create(DWORD kind, const char16_t* target, DWORD toolkit) const {
    return core_->CreateRescueDisk(kTask, kind, target, toolkit, kFolder, toolkit != 0 ? 2 : 0);
  }

  enginetest::SeededPrefix prefix_;
  std::u16string path_;
  engine::DataLibrary library_;
  IZemroCore* core_ = nullptr;
  IZemroLog* log_ = nullptr;
  HMODULE control_ = nullptr;
};

TEST_F(RescueDiskSimulationTest, ACreationStartsAtTheFirstStageItsToolkitNeedsAndIsJournaledWithItsTarget) {
  EXPECT_EQ(Sessions(), std::vector<Session>{});
  ASSERT_EQ(Create(0, u"D:\\rescue.iso", 5), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 1, 0}}));
  EXPECT_EQ(Create(1, u"E:\\", 0), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(Journal().find("CreateRescueDisk({7F59730D-9215-4C91-B348-50E6E7DB0587}, 0, D:\\rescue.iso, 5, "
                           "C:\\Program Files\\ZEMRO Software\\Zemro\\Setup\\ZemroPEToolkit, 2) -> 0\n"),
            std::string::npos)
      << Journal();
  ASSERT_EQ(core_->CancelRescueDisk(kTask, 0), 0u);
  EXPECT_EQ(Sessions(), (std::vector<Session>{{4, 1, 0}}));
  EXPECT_EQ(core_->CancelRescueDisk(kTask, 0), static_cast<DWORD>(ERROR_NOT_FOUND)) << "nothing runs";
  ASSERT_EQ(Create(1, u"E:\\", 0), 0u) << "a cancelled creation starts afresh";
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 3, 0}})) << "an installed kit needs no toolkit";
  EXPECT_FALSE(prefix_.Exists(u"D:\\rescue.iso")) << "no image is written";
}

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

TEST_F(RescueDiskSimulationTest, AStoredSessionThatIsNotOneReadsAsNoneAndTheRestartRequestIsJournaled) {
  for (const char16_t* stored : {u"", u"1;2", u"1;2;3;4", u"x;1;0", u"1;x;0"}) {
    SetState(u"RescueDiskSession", stored);
    EXPECT_EQ(Sessions(), std::vector<Session>{});
  }
  SetState(u"RescueDiskSession", u"2;8589934592;40");
  EXPECT_EQ(Sessions(), (std::vector<Session>{{2, 8589934592, 40}})) << "the stage is 64 bits wide";
  EXPECT_EQ(core_->RequestReboot(), 0u);
  EXPECT_NE(Journal().find("RequestReboot() -> 0\n"), std::string::npos);
}

TEST_F(RescueDiskSimulationTest, TheScenarioStepMovesTheSession) {
  ASSERT_EQ(Create(0, u"D:\\rescue.iso", 5), 0u);
  prefix_.Write(std::u16string(enginetest::kDataFolder) + u"\\enginesim\\notifications.json",
                R"([{"afterMs": 0, "slot": "ChangeRescueDisk", "arguments": [{"stage": 4, "progress": 60}]},)"
                R"( {"afterMs": 0, "slot": "ChangeRescueDisk", "arguments": [{"stage": "x"}]}])");
  ZmSilentNotificationSink sink;
  ASSERT_EQ(core_->RegisterNotification(&sink, 0, 0), 0u);
  // The steps run on the engine's own thread; their journal lines follow their changes.
  while (Journal().find("RescueDisk:ChangeRescueDisk([{\"stage\":\"x\"}]) -> 87") == std::string::npos) {
    std::this_thread::yield();
  }
  EXPECT_EQ(Sessions(), (std::vector<Session>{{1, 4, 60}}));
}

}  // namespace
