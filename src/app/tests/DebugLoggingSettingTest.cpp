/*
 * Debug logging must count as on only when the engine hands back a nonzero setting. Each case
 * stores a value in the settings, may make the engine's next read of it fail, and then asks
 * through the core interface that the fixture loaded.
 */
#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "crt/ErrorCodes.h"
#include "remotecontent/Zm5_Log.h"
#include "suite/settings/Settings.h"

namespace {

class DebugLoggingSettingTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
  }

  Zm5_EngineInterfaces engine_;
};

TEST_F(DebugLoggingSettingTest, OnlyAValueOtherThanZeroReadFromTheEngineTurnsItOn) {
  struct Case {
    int32_t stored;
    DWORD readFailure;
    bool enabled;
  };
  const Case cases[] = {
      {1, ERROR_SUCCESS, true}, {7, ERROR_SUCCESS, true}, {0, ERROR_SUCCESS, false}, {1, ERROR_FILE_NOT_FOUND, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/DebugLogging", c.stored), 0u);
    // The 1 is already stored when the failure is injected, so the answer false shows that an
    // unreadable setting counts as off.
    if (c.readFailure != ERROR_SUCCESS) {
      InjectFailure("GetPropertyInt", c.readFailure);
    }
    EXPECT_EQ(IsDebugLoggingEnabled(engine_.core()), c.enabled) << c.stored << " " << c.readFailure;
  }
  EXPECT_FALSE(IsDebugLoggingEnabled(nullptr));
}

}  // namespace
