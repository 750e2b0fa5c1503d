/*
 * Checks two yes-or-no questions put to the engine's settings: whether the last cloud contact is
 * recent, and whether a screen reader counts as active. Each row writes a setting and then asks
 * through the core interface. A fixed clock makes the age limit exact, and injected read failures
 * and a null core cover the fallbacks.
 */
#include "app/object/AppQueries.h"

#include <gtest/gtest.h>

#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "suite/settings/Settings.h"

namespace {

// 1 January 2025, 00:00:00 UTC, where the manual clock starts, in seconds since 1970.
constexpr int32_t kClockStart = 1'735'689'600;

class AppQueriesTest : public apptest::SimulatedEngineTest {
 protected:
  AppQueriesTest() {
    // The library is installed before the interfaces are loaded, since the tests read settings
    // through the core that this load provides.
    Install(ZM_DATA_LIBRARY);
    EXPECT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
  }

  // Declared before the scoped clock that refers to it, so it is still alive when that one is
  // destroyed.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

TEST_F(AppQueriesTest, TheCloudContactIsRecentForThirtyDays) {
  struct Row {
    int32_t lastContact;
    bool recent;
  };
  // The limit itself is excluded: a contact one second younger than the lifetime is recent, one
  // exactly that old is not. Zero is a contact in 1970, far too old.
  const Row rows[] = {
      {kClockStart, true},
      {kClockStart - static_cast<int32_t>(kSbcContactLifetimeSeconds) + 1, true},
      {kClockStart - static_cast<int32_t>(kSbcContactLifetimeSeconds), false},
      {0, false},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/SBCLastContact", row.lastContact), 0u);
    EXPECT_EQ(IsSbcContactRecent(engine_.core()), row.recent) << row.lastContact;
  }
  // The setting written next would count as recent, so the false answer must come from the failed
  // read.
  InjectFailure("GetPropertyInt", 5);
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/SBCLastContact", kClockStart), 0u);
  EXPECT_FALSE(IsSbcContactRecent(engine_.core()));
  EXPECT_FALSE(IsSbcContactRecent(nullptr));
}

// Zero forces true and 2 forces false; with 1 or 7 the answer is what was seen at start.
TEST_F(AppQueriesTest, TheScreenReaderSettingOverridesWhatWasSeenOnlyWithZeroOrTwo) {
  struct Row {
    int32_t disabled;
    bool seenAtStart;
    bool active;
  };
  const Row rows[] = {
      {0, false, true}, {0, true, true},   {2, true, false}, {2, false, false},
      {1, true, true},  {1, false, false}, {7, true, true},
  };
  for (const Row& row : rows) {
    ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/DisableIaccessible", row.disabled), 0u);
    EXPECT_EQ(ScreenReaderActive(engine_.core(), row.seenAtStart), row.active) << row.disabled << row.seenAtStart;
  }
  ASSERT_EQ(kdw::settings::SetProperty(u"zemrocfg://zemro5/Common/DisableIaccessible", 0), 0u);
  // A stored 0 would force true, so false here shows that a failed read falls back to what was
  // seen at start, as a null core does.
  InjectFailure("GetPropertyInt", 5);
  EXPECT_FALSE(ScreenReaderActive(engine_.core(), false));
  EXPECT_TRUE(ScreenReaderActive(nullptr, true));
  EXPECT_FALSE(ScreenReaderActive(nullptr, false));
}

}  // namespace
