/*
 * Stages counts in the simulated engine, a chest service, the registry and the updater tool, then
 * reads each back by name through GetStatisticsCounter. The name alone picks the source; a name
 * with no source of its own goes to the engine's log counter. A source that is absent or has
 * nothing stored gives 0, not an error.
 */
#include "app/base/runtime/StatisticsCounter.h"

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "chest/ChestClient.h"
#include "chest/testing/TemporaryChestService.h"
#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "shell/MachineObjects.h"
#include "tools/SoftwareUpdaterCounts.h"

namespace {

// The period for tests in which it does not matter; counts are stored per period.
constexpr DWORD kWeek = 1;

class StatisticsCounterTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
  }
  DWORD Counter(const char16_t* name) { return GetStatisticsCounter(engine_.log(), name, kWeek); }

  Zm5_EngineInterfaces engine_;
};

struct BlockedRow {
  const char* name;
  // Different in each row, so counts staged for one row cannot leak into the next: period 1 really
  // has no anti-spam count, although period 0 got 4.
  DWORD period;
  DWORD all;
  DWORD antiSpam;  // none kept when 0: the anti-spam call then fails
  bool allFails;
  DWORD expected;
};

TEST_F(StatisticsCounterTest, VirusesBlockedLeavesTheAntiSpamDetectionsOut) {
  // The result is all detections less the anti-spam ones: 10 - 4 = 6. If the anti-spam call fails,
  // nothing is taken off and 10 stays; if the call for all fails, the result is 0. With 3 against
  // 4 it stops at 0, where a plain DWORD subtraction would wrap to 4294967295.
  const BlockedRow rows[] = {
      {"anti-spam taken off", 0, 10, 4, false, 6},
      {"anti-spam call failing", 1, 10, 0, false, 10},
      {"all call failing", 2, 10, 4, true, 0},
      {"more anti-spam than all", 3, 3, 4, false, 0},
  };
  for (const auto& row : rows) {
    SetProviderCounts(nullptr, row.period, 0, row.all);
    if (row.antiSpam != 0) {
      SetProviderCounts(u"AntiSpamShield", row.period, 0, row.antiSpam);
    }
    if (row.allFails) {
      InjectFailure("GetProviderCounts", ERROR_ACCESS_DENIED);
    }
    EXPECT_EQ(GetStatisticsCounter(engine_.log(), u"VirusesBlocked", row.period), row.expected) << row.name;
  }
}

TEST_F(StatisticsCounterTest, AntiSpamCountsAreItsDetectionsAndScannedMails) {
  // 30 scanned and 4 detected: the two counters below read different halves of the same record.
  SetProviderCounts(u"AntiSpamShield", kWeek, 30, 4);
  EXPECT_EQ(Counter(u"Spams"), 4u);
  EXPECT_EQ(Counter(u"MailsScannedByAntispam"), 30u);
  // The counts were stored for period 1, so period 0 has none.
  EXPECT_EQ(GetStatisticsCounter(engine_.log(), u"Spams", 0), 0u);
}

TEST_F(StatisticsCounterTest, ItemsInChestCountsTheServedChestsEntriesAndGivesBackHandleAndList) {
  const shell::MachineObjects objects;
  // Two entries to begin with. The counter gives their number, not their values, so it reads 2
  // here and 3 after one more is added.
  chest_testing::TemporaryChestService chest{4, 8};
  EXPECT_EQ(Counter(u"ItemsInChest"), 2u);
  chest.Add(0x10);
  EXPECT_EQ(Counter(u"ItemsInChest"), 3u);
  // Asking for the counter twice has left no chest context open.
  EXPECT_EQ(chest.OpenContexts(), 0u);
}

TEST_F(StatisticsCounterTest, ItemsInChestIsZeroWithoutAChestService) { EXPECT_EQ(Counter(u"ItemsInChest"), 0u); }

TEST_F(StatisticsCounterTest, PluginsCleanedComesFromTheBrowserCleanupKey) {
  // The key does not exist yet, which reads as 0.
  EXPECT_EQ(Counter(u"PluginsCleaned"), 0u);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\ZEMRO Software\\Zemro Browser Cleanup", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD cleaned = 12;
  ASSERT_EQ(
      RegSetValueExW(key, u"PluginsCleaned", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&cleaned), sizeof cleaned),
      ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Counter(u"PluginsCleaned"), 12u);
}

TEST_F(StatisticsCounterTest, UpdaterCountsAreTheToolsOwn) {
  SetProgramsToUpdate(3);
  SetProgramsOutdated(5);
  EXPECT_EQ(Counter(u"ProgramsToUpdate"), 3u);
  EXPECT_EQ(Counter(u"ProgramsOutdated"), 5u);
  // The counts are set through free functions and live outside the fixture, so they are put back
  // to 0 for later tests.
  SetProgramsToUpdate(0);
  SetProgramsOutdated(0);
}

TEST_F(StatisticsCounterTest, OtherNamesAskTheLogsCounter) {
  SetCounter(u"ThreatsFound", kWeek, 9);
  EXPECT_EQ(Counter(u"ThreatsFound"), 9u);
  EXPECT_EQ(Counter(u"NothingKept"), 0u);
  // Without a log the result is 0, although 9 is stored for this name and period.
  EXPECT_EQ(GetStatisticsCounter(nullptr, u"ThreatsFound", kWeek), 0u);
}

}  // namespace
