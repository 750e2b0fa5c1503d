// The background check over the simulated engine on the manual clock: when a watched browser start posts the
// silent check, what the check shows, and the nag screen's request.

#include "browsercleanup/BackgroundCheck.h"

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BrowserCleanupEngineTest.h"
#include "RecordingCleanupHost.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/RegistryKey.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "suite/settings/Settings.h"

namespace bcutest {
namespace {

// CheckSchedule weighs the stamp and the switches and posts a task on the host; that task, or a
// direct RunScheduledCheck, asks the engine for the extensions and may request a page from the
// host. The tests seed the registry and then read the host's tasks and pages, the stamp and the
// engine journal. Time stands still unless a test advances it, so ages are exact to the second. A
// check that waits to show the nag screen needs its own thread, while the test moves the clock.
constexpr char16_t kStampKey[] = u"Software\\ZEMRO Software\\Zemro";
constexpr char16_t kStampValue[] = u"page_browsercleanup";
constexpr char16_t kSwitchValue[] = u"bclsettings";

class BackgroundCheckTest : public BrowserCleanupEngineTest {
 protected:
  void SetUp() override {
    BrowserCleanupEngineTest::SetUp();
    host_.core = engine_.core();
  }

  static uint32_t Now() { return static_cast<uint32_t>(_time64(nullptr)); }
  static void WriteDword(const char16_t* key, const char16_t* name, DWORD value) {
    EXPECT_EQ(browsercleanup::RegistryKey::Create(key, KEY_ALL_ACCESS).WriteDword(name, value), 0);
  }
  static std::optional<DWORD> ReadSwitch() {
    browsercleanup::RegistryKey key;
    if (key.Open(browsercleanup::kCleanupKeyPath) != 0) {
      return std::nullopt;
    }
    return key.ReadDword(kSwitchValue);
  }
  static void DeleteSwitch() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, browsercleanup::kCleanupKeyPath, 0, KEY_ALL_ACCESS, &key) == 0) {
      RegDeleteValueW(key, kSwitchValue);
      RegCloseKey(key);
    }
  }
  static void SetScheduledMode(int32_t mode) {
    ASSERT_EQ(kdw::settings::SetProperty(settings_keys::kBrowserCleanupScheduledMode, mode), 0u);
  }

  // Declared before scopedClock_, which refers to it, so it is built first and destroyed last.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  RecordingCleanupHost host_;
};

// With no stamp yet, the start is recorded as if the last check were 39600 s (11 h) ago. After
// 3599 s the age is 43199 and nothing is posted; one more second makes it 43200, and the check is
// due.
TEST_F(BackgroundCheckTest, TheFirstWatchedStartOnlyStampsAndAStartAnHourLaterChecks) {
  browsercleanup::CheckSchedule(host_);
  EXPECT_EQ(browsercleanup::ReadLastCheckTime(), Now() - 39600);
  EXPECT_EQ(host_.PostedTasks(), 0u);
  clock_.Advance(3599000);
  browsercleanup::CheckSchedule(host_);
  EXPECT_EQ(host_.PostedTasks(), 0u);
  clock_.Advance(1000);
  browsercleanup::CheckSchedule(host_);
  EXPECT_EQ(host_.PostedTasks(), 1u);
  EXPECT_EQ(browsercleanup::ReadLastCheckTime(), Now());
}

// A check is due when the stamp is at least 43200 s old or lies in the future, and only both
// switches being off together holds it back. A second switch that is missing or has another type
// does not count as off. Posting moves the stamp to now; a skipped check leaves it alone.
TEST_F(BackgroundCheckTest, TheScheduleFollowsTheStampAndBothSwitches) {
  enum class Switch { kMissing, kOff, kOn, kText };
  struct Row {
    const char* name;
    int64_t stampAge;  // seconds before now
    int32_t scheduledMode;
    Switch enabled;
    bool checks;
  };
  const Row rows[] = {
      {"12 hours after the last check", 43200, 1, Switch::kMissing, true},
      {"11 h 59 min after the last check", 43140, 1, Switch::kMissing, false},
      {"both switches off", 90000, 0, Switch::kOff, false},
      {"ScheduledMode off, the second switch on", 43200, 0, Switch::kOn, true},
      {"ScheduledMode off, the second switch missing", 43200, 0, Switch::kMissing, true},
      {"ScheduledMode off, the second switch not a DWORD", 43200, 0, Switch::kText, true},
      {"ScheduledMode on, the second switch off", 43200, 1, Switch::kOff, true},
      {"a stamp ahead of the clock", -3600, 1, Switch::kMissing, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingCleanupHost host;
    host.core = engine_.core();
    SetScheduledMode(row.scheduledMode);
    auto key = browsercleanup::RegistryKey::Create(browsercleanup::kCleanupKeyPath, KEY_ALL_ACCESS);
    if (row.enabled == Switch::kText) {
      key.WriteText(kSwitchValue, u"1");
    } else if (row.enabled != Switch::kMissing) {
      key.WriteDword(kSwitchValue, row.enabled == Switch::kOn ? 1 : 0);
    } else {
      // The rows share one registry, so the value an earlier row wrote has to go.
      DeleteSwitch();
    }
    const auto stamp = static_cast<uint32_t>(Now() - row.stampAge);
    WriteDword(kStampKey, kStampValue, stamp);
    browsercleanup::CheckSchedule(host);
    EXPECT_EQ(host.PostedTasks(), row.checks ? 1u : 0u);
    EXPECT_EQ(browsercleanup::ReadLastCheckTime(), row.checks ? Now() : stamp);
  }
}

TEST_F(BackgroundCheckTest, WithoutTheEngineNothingRunsAndTheStampStays) {
  host_.core = nullptr;
  browsercleanup::CheckSchedule(host_);
  EXPECT_EQ(browsercleanup::ReadLastCheckTime(), 0u);
  EXPECT_EQ(host_.PostedTasks(), 0u);
}

// The stamp is overdue for all four threads, so testing its age and moving it have to act as one
// step. Otherwise several threads could see the old stamp and each post a check.
TEST_F(BackgroundCheckTest, TwoStartsAtOnceWhenACheckIsDuePostOneCheck) {
  WriteDword(kStampKey, kStampValue, Now() - 50000);
  std::vector<std::thread> starts;
  for (int i = 0; i < 4; ++i) {
    starts.emplace_back([this] { browsercleanup::CheckSchedule(host_); });
  }
  for (std::thread& start : starts) {
    start.join();
  }
  EXPECT_EQ(host_.PostedTasks(), 1u);
}

TEST_F(BackgroundCheckTest, ScheduledModeOffChecksSilentlyAndTurnsTheSecondSwitchOn) {
  BuildProfiles();
  SetScheduledMode(0);
  WriteDword(kStampKey, kStampValue, Now() - 50000);
  browsercleanup::CheckSchedule(host_);
  ClearJournal();
  host_.RunTasks();
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=2) -> 0"), std::string::npos) << Journal();
  EXPECT_EQ(ReadSwitch(), 1u);
  // These profiles do raise an alert when RunScheduledCheck is given 1. Here the task must also
  // end without the nag screen's wait, since nothing advances the clock while RunTasks holds this
  // thread.
  EXPECT_TRUE(host_.Pages().empty());
}

TEST_F(BackgroundCheckTest, NothingToAlertAboutShowsNothing) {
  browsercleanup::RunScheduledCheck(host_, 1);
  EXPECT_NE(Journal().find("SendJsonRequest(GetExtensions, bcuclient=2) -> 0"), std::string::npos) << Journal();
  EXPECT_TRUE(host_.Pages().empty());
}

TEST_F(BackgroundCheckTest, AnAlertAsksForTheNagScreenWithTheSummaryAfterTheWait) {
  BuildProfiles();
  const uint64_t deadline = clock_.TickCount() + browsercleanup::kNagScreenDelayMs;
  std::thread check([this] { browsercleanup::RunScheduledCheck(host_, 1); });
  // If the clock moved before the check began to wait, its deadline would lie beyond this single
  // advance and the join would hang.
  clock_.WaitForWaiterUntil(deadline);
  EXPECT_TRUE(host_.Pages().empty());
  clock_.Advance(browsercleanup::kNagScreenDelayMs);
  check.join();
  const std::vector<PageRequest> pages = host_.Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN_BCL");
  EXPECT_EQ(pages[0].flag, 0);
  EXPECT_EQ(pages[0].element, 180);
  const std::string suffix = crt::Utf16ToUtf8(pages[0].suffix);
  EXPECT_EQ(suffix.rfind("&p_bclret=16902&p_bcldata=%7B%22defaultbrowser%22:%22chrome%22,", 0), 0u) << suffix;
  EXPECT_EQ(suffix.find_first_of("{}\" \n"), std::string::npos) << suffix;
}

// The stamp moves when the check is posted, not when the screen is shown. After a refusal the next
// start therefore finds a stamp only as old as the nag screen's delay, and does not try again.
TEST_F(BackgroundCheckTest, ARefusedNagScreenIsLostAndTheStampStaysMoved) {
  BuildProfiles();
  host_.answer = 21;
  WriteDword(kStampKey, kStampValue, Now() - 50000);
  browsercleanup::CheckSchedule(host_);
  std::thread check([this] { host_.RunTasks(); });
  clock_.WaitForWaiterUntil(clock_.TickCount() + browsercleanup::kNagScreenDelayMs);
  clock_.Advance(browsercleanup::kNagScreenDelayMs);
  check.join();
  EXPECT_EQ(host_.Pages().size(), 1u);
  EXPECT_EQ(browsercleanup::ReadLastCheckTime(), Now() - browsercleanup::kNagScreenDelayMs / 1000);
  browsercleanup::CheckSchedule(host_);
  // A task that has run is no longer counted, so 0 means nothing new was posted.
  EXPECT_EQ(host_.PostedTasks(), 0u);
}

// The profiles would raise an alert, so the empty page list is due to the failed request.
TEST_F(BackgroundCheckTest, AFailedCheckIsDropped) {
  BuildProfiles();
  InjectFailure("SendJsonRequest", 1726);
  browsercleanup::RunScheduledCheck(host_, 1);
  EXPECT_TRUE(host_.Pages().empty());
}

// An empty summary leaves out p_bcldata altogether. Otherwise its UTF-8 bytes are escaped, so
// U+00E9 becomes %C3%A9 and a space %20, while & / ? = and : pass unchanged. The mask is written
// in decimal: 0x4206 is 16902.
TEST_F(BackgroundCheckTest, TheNagScreenCarriesTheMaskAndTheSummaryWithItsReservedCharacters) {
  struct Row {
    int32_t mask;
    std::u16string summary;
    const char16_t* suffix;
  };
  const Row rows[] = {
      {6, u"", u"&p_bclret=6"},
      {1, u"{\"n\":\"a b&c/?=\"}", u"&p_bclret=1&p_bcldata=%7B%22n%22:%22a%20b&c/?=%22%7D"},
      {0x4206, u"\u00e9", u"&p_bclret=16902&p_bcldata=%C3%A9"},
  };
  for (const Row& row : rows) {
    RecordingCleanupHost host;
    browsercleanup::ShowNagScreen(host, row.mask, row.summary);
    ASSERT_EQ(host.Pages().size(), 1u);
    EXPECT_EQ(host.Pages()[0].suffix, row.suffix);
    EXPECT_EQ(host.Pages()[0].page, u"IDR_HTM_DIALOG_NAG_SCREEN_BCL");
    EXPECT_EQ(host.Pages()[0].element, 180);
  }
}

}  // namespace
}  // namespace bcutest
