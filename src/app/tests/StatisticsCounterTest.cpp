#include "app/base/runtime/StatisticsCounter.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "SimulatedEngineTest.h"
#include "chest/ChestClient.h"
#include "chest/LocalChest.h"
#include "crt/ErrorCodes.h"
#include "registry/Registry.h"
#include "tools/SoftwareUpdaterCounts.h"

namespace {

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
  DWORD period;
  DWORD all;
  DWORD antiSpam;  // none kept when 0: the anti-spam call then fails
  bool allFails;
  DWORD expected;
};

TEST_F(StatisticsCounterTest, VirusesBlockedLeavesTheAntiSpamDetectionsOut) {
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
  SetProviderCounts(u"AntiSpamShield", kWeek, 30, 4);
  EXPECT_EQ(Counter(u"Spams"), 4u);
  EXPECT_EQ(Counter(u"MailsScannedByAntispam"), 30u);
  EXPECT_EQ(GetStatisticsCounter(engine_.log(), u"Spams", 0), 0u);
}

// A chest that serves a few entries, then throws or fails, and remembers what was given back.
class FaultyChest : public ChestBackend {
 public:
  enum class End { kNoMoreFiles, kThrows, kFails };
  FaultyChest(DWORD entries, End end) : entries_(entries), end_(end) {}

  DWORD GetHandle(DWORD mode, HANDLE* handle) override {
    handleMode = mode;
    *handle = this;
    return ERROR_SUCCESS;
  }
  DWORD OpenList(HANDLE, HANDLE* list) override {
    *list = &entries_;
    return ERROR_SUCCESS;
  }
  DWORD NextFile(HANDLE, DWORD* entryId) override {
    if (served_ < entries_) {
      *entryId = ++served_;
      return ERROR_SUCCESS;
    }
    if (end_ == End::kThrows) {
      throw std::runtime_error("chest service gone");
    }
    return end_ == End::kFails ? ERROR_ACCESS_DENIED : ERROR_NO_MORE_FILES;
  }
  void CloseList(HANDLE) override { ++listsClosed; }
  void FreeHandle(HANDLE) override { ++handlesFreed; }

  DWORD handleMode = 99;
  int listsClosed = 0;
  int handlesFreed = 0;

 private:
  DWORD entries_;
  End end_;
  DWORD served_ = 0;
};

TEST_F(StatisticsCounterTest, ItemsInChestCountsTheLocalChestsEntries) {
  EXPECT_EQ(Counter(u"ItemsInChest"), 0u);
  LocalChest::Instance().Put(4);
  LocalChest::Instance().Put(8);
  EXPECT_EQ(Counter(u"ItemsInChest"), 2u);
  LocalChest::Instance().Clear();
}

TEST_F(StatisticsCounterTest, ItemsInChestGivesBackTheHandleAndListHoweverTheListEnds) {
  struct Row {
    const char* name;
    FaultyChest::End end;
  };
  const Row rows[] = {
      {"answers 18", FaultyChest::End::kNoMoreFiles},
      {"throws", FaultyChest::End::kThrows},
      {"fails otherwise", FaultyChest::End::kFails},
  };
  for (const auto& row : rows) {
    FaultyChest chest(3, row.end);
    UseChestBackend(&chest);
    EXPECT_EQ(Counter(u"ItemsInChest"), 3u) << row.name;
    UseChestBackend(nullptr);
    EXPECT_EQ(chest.handleMode, 0u) << row.name;
    EXPECT_EQ(chest.listsClosed, 1) << row.name;
    EXPECT_EQ(chest.handlesFreed, 1) << row.name;
  }
}

TEST_F(StatisticsCounterTest, PluginsCleanedComesFromTheBrowserCleanupKey) {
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
  SetProgramsToUpdate(0);
  SetProgramsOutdated(0);
}

TEST_F(StatisticsCounterTest, OtherNamesAskTheLogsCounter) {
  SetCounter(u"ThreatsFound", kWeek, 9);
  EXPECT_EQ(Counter(u"ThreatsFound"), 9u);
  EXPECT_EQ(Counter(u"NothingKept"), 0u);
  EXPECT_EQ(GetStatisticsCounter(nullptr, u"ThreatsFound", kWeek), 0u);
}

}  // namespace
