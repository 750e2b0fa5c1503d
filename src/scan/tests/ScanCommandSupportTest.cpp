// What the scan commands use of the scans: whether any scan runs and paths as scan areas, over the simulated
// engine.

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "scan/EngineTransformString.h"
#include "scan/IsAnyScanRunning.h"
#include "scan/ScanTasks.h"
#include "suite/settings/Settings.h"

namespace {

// The three tasks are listed as quick scan, folder, other. Since kOtherTask comes last, a walk
// that ends early or checks only the first entry would miss a run of it.
constexpr const char16_t* kFolderTask = u"{C6156735-F7A2-4387-94A7-0479004A7310}";
constexpr const char16_t* kOtherTask = u"{00000000-0000-4000-8000-000000000001}";

// Gives each test a loaded simulated engine with three idle tasks. clock_ is declared before
// scopedClock_ because members are built in declaration order and scopedClock_ is initialized from
// clock_.
class ScanCommandSupportTest : public apptest::SimulatedEngineTest {
 protected:
  // core() and log() dereference pointers that engine_ holds, so the load is asserted before the
  // task list is stored or a test body runs.
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    ASSERT_EQ(
        kdw::settings::SetProperty(u"zemrocfg://enginesim/State/ScanTasks",
                                   (std::u16string(kQuickScanTaskId) + u";" + kFolderTask + u";" + kOtherTask).c_str()),
        0u);
  }

  IZemroCore& core() { return *engine_.core(); }
  IZemroLog& log() { return *engine_.log(); }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

TEST_F(ScanCommandSupportTest, AnyScanRunsWhileSomeTasksRunIsActive) {
  EXPECT_FALSE(IsAnyScanRunning(core(), log()));
  ASSERT_EQ(core().StartTask(kOtherTask, 0), 0u);
  EXPECT_TRUE(IsAnyScanRunning(core(), log())) << "the last task listed counts too";
  ASSERT_EQ(core().StopTask(kOtherTask, 0), 0u);
  EXPECT_FALSE(IsAnyScanRunning(core(), log())) << "a canceled run is over";
  ASSERT_EQ(core().StartTask(kQuickScanTaskId, 0), 0u);
  EXPECT_TRUE(IsAnyScanRunning(core(), log()));
  EXPECT_NE(Journal().find("FindTaskClose("), std::string::npos) << "the enumeration is ended";
}

// The folder task really is running here, so the answer would be true without the injected
// failure. False therefore shows that a failed enumeration is not reported as a running scan.
TEST_F(ScanCommandSupportTest, AFailedTaskEnumerationReadsAsNoScan) {
  ASSERT_EQ(core().StartTask(kFolderTask, 0), 0u);
  InjectFailure("FindFirstTask", 5);
  EXPECT_FALSE(IsAnyScanRunning(core(), log()));
}

// A successful conversion replaces the string in place, turning slashes round and raising the
// drive letters. On failure the caller's string must stay as it was, which is why a fresh,
// unconverted path is loaded before the second call.
TEST_F(ScanCommandSupportTest, PathsBecomeTheEnginesAreasAndAFailedConversionKeepsThem) {
  std::u16string text = u"c:/Data;d:\\Music";
  EXPECT_EQ(EngineTransformString(core(), text), 0u);
  EXPECT_EQ(text, u"C:\\Data;D:\\Music");
  // Besides the conversion there must be a second call with a null text, which hands the engine's
  // buffer back.
  EXPECT_NE(Journal().find("ConvertScanAreas((null), 1) -> 0"), std::string::npos) << "the engine's text is released";
  InjectFailure("ConvertScanAreas", 5);
  text = u"c:/Other";
  EXPECT_EQ(EngineTransformString(core(), text), 5u) << "the engine's status comes back unchanged";
  EXPECT_EQ(text, u"c:/Other");
}

}  // namespace
