// Shield control, switching shields off with their restart timers, silent mode, the reboot question and the
// settings-saved hook, on the running application with the simulated engine and the manual clock.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/ShieldSwitches.h"
#include "app/object/ShieldTimers.h"
#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "crt/Utf.h"
#include "engine/interfaces/SettingNames.h"
#include "pages/ShieldControl.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"

namespace {

using shieldstest::ShieldsTest;

// Durations are in milliseconds: 10 * 60 * 1000 = 600000.
constexpr DWORD kTenMinutes = 600000;
constexpr DWORD kOneHour = 3600000;
constexpr DWORD kSevenDays = 604800000;
constexpr int32_t kCallerFlags = 4;
const std::vector<std::string> kRebootedAtOnce{"RebootSystem(2) -> 0"};
const std::string kWebStart = "Provider(WebShield)::Start() -> 0\n";

// Counts matches that do not overlap. The part must not be empty, because the search moves on by
// its length.
size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// The answers 0 to 3 are the states INACTIVE, WAITING, PAUSED and STARTED. The engine numbers the
// firewall differently: its 0 and 1 both become 0, its 2 becomes 1 and its 3 stays 3. A provider's
// 2 and 3 are passed on as they are.
TEST_F(ShieldsTest, TheControlStateFollowsTheFirewallAndTheProviders) {
  struct Row {
    const char* what;
    const char16_t* name;
    std::optional<int32_t> firewallState;
    std::optional<int32_t> providerState;
    const char* failing;
    bool withFirewall;
    DWORD expected;
  };
  // An empty optional leaves the simulated state untouched. A missing firewall interface gives 0
  // even though the engine's value is 3, and a failing state query gives 1 although the provider
  // is started.
  const Row rows[] = {
      {"firewall on its way", u"Firewall", 2, std::nullopt, nullptr, true, 1},
      {"firewall off", u"Firewall", 0, std::nullopt, nullptr, true, 0},
      {"firewall inactive", u"Firewall", 1, std::nullopt, nullptr, true, 0},
      {"firewall filtering", u"Firewall", 3, std::nullopt, nullptr, true, 3},
      {"no firewall", u"Firewall", 3, std::nullopt, nullptr, false, 0},
      {"shield without provider", u"BehaviorShield", std::nullopt, std::nullopt, nullptr, true, 0},
      {"failing state query", u"WebShield", std::nullopt, 3, "Provider(WebShield)::GetState", true, 1},
      {"paused shield", u"WebShield", std::nullopt, 2, nullptr, true, 2},
      {"started shield", u"WebShield", std::nullopt, 3, nullptr, true, 3},
  };
  for (const Row& row : rows) {
    if (row.firewallState) {
      SetEngineValue(u"zemrocfg://enginesim/State/FirewallState", *row.firewallState);
    }
    if (row.providerState) {
      SetProviderState(row.name, *row.providerState);
    }
    // The failure does not outlast its row: the paused row asks the same shield next and gets its
    // real state, 2.
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    EXPECT_EQ(GetShieldControlState(apptest::Context(*app_).Core(),
                                    row.withFirewall ? apptest::Context(*app_).Firewall() : nullptr, row.name),
              row.expected)
        << row.what;
  }
}

TEST_F(ShieldsTest, ShieldsAreNamedByTheBaseLanguageModule) {
  // Names are matched without regard to case, as "webshield" shows, and an unknown name gives an
  // empty text.
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"WebShield", u"Web Shield"}, {u"EmailShield", u"Mail Shield"}, {u"Firewall", u"Firewall"},
      {u"webshield", u"Web Shield"}, {u"NoSuchShield", u""},
  };
  for (const auto& [name, shown] : rows) {
    EXPECT_EQ(ShieldDisplayName(name), shown) << crt::Utf16ToUtf8(name);
  }
}

// StartShield answers with an error code, 0 for success, or with nullopt when there is no provider
// or firewall interface to start.
TEST_F(ShieldsTest, StartingAShieldSetsItToRunOnlyWhenAsked) {
  // The shield begins as disabled, so a start that changes the setting can be told from one that
  // only runs the shield now.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetProviderPropertyInt(u"WebShield", settings_keys::kProviderEnabled, 0),
            0u);
  EXPECT_EQ(StartShield(apptest::Context(*app_).Core(), apptest::Context(*app_).Firewall(), u"WebShield", false),
            std::optional<DWORD>(0));
  EXPECT_EQ(ProviderEnabled(u"WebShield"), 0);
  EXPECT_EQ(StartShield(apptest::Context(*app_).Core(), apptest::Context(*app_).Firewall(), u"WebShield", true),
            std::optional<DWORD>(0));
  EXPECT_EQ(ProviderEnabled(u"WebShield"), 1);
  EXPECT_EQ(GetShieldControlState(apptest::Context(*app_).Core(), apptest::Context(*app_).Firewall(), u"WebShield"),
            3u);
  EXPECT_EQ(StartShield(apptest::Context(*app_).Core(), apptest::Context(*app_).Firewall(), u"BehaviorShield", true),
            std::nullopt);
  EXPECT_EQ(StartShield(apptest::Context(*app_).Core(), nullptr, u"Firewall", false), std::nullopt);
  // Checked before the start that does have a firewall, since that one writes this very entry.
  EXPECT_FALSE(Journaled("Firewall::Enable"));
  EXPECT_EQ(StartShield(apptest::Context(*app_).Core(), apptest::Context(*app_).Firewall(), u"Firewall", false),
            std::optional<DWORD>(0));
  EXPECT_TRUE(Journaled("Firewall::Enable(1) -> 0\n"));
}

// Needs no application, as both lookups depend only on their argument.
TEST(ShieldControlTest, StopCommandsAndStateWordsAreThePagesOwn) {
  struct StopRow {
    const char16_t* word;
    std::optional<DWORD> duration;
    DWORD permanent;
  };
  // An empty duration marks a word that must not be found. Words have to match exactly, so
  // "Stop_perm" and "stop" fail. "stop_restart" and "stop_perm" both have duration 0 and differ
  // only in the permanent flag.
  const StopRow stops[] = {{u"stop_n_minutes", 600000, 0}, {u"stop_n_hours", 3600000, 0},   {u"stop_restart", 0, 0},
                           {u"stop_perm", 0, 1},           {u"Stop_perm", std::nullopt, 0}, {u"stop", std::nullopt, 0}};
  for (const StopRow& row : stops) {
    const ShieldStopCommand* found = FindShieldStopCommand(row.word);
    ASSERT_EQ(found != nullptr, row.duration.has_value()) << crt::Utf16ToUtf8(row.word);
    if (found != nullptr) {
      EXPECT_EQ(found->duration, *row.duration) << crt::Utf16ToUtf8(row.word);
      EXPECT_EQ(found->permanent, row.permanent) << crt::Utf16ToUtf8(row.word);
    }
  }
  // The list goes one past the last state, so state 4 shows that an unknown number has no word.
  const std::optional<std::u16string_view> words[] = {u"INACTIVE", u"WAITING", u"PAUSED", u"STARTED", std::nullopt};
  for (DWORD state = 0; state < std::size(words); ++state) {
    EXPECT_EQ(ShieldStateWord(state), words[state]) << state;
  }
}

TEST_F(ShieldsTest, ShieldsHaveRestartTimersOfTheirOwn) {
  const struct {
    const char16_t* name;
    UINT_PTR timer;
  } rows[] = {{u"Firewall", 10016},
              {u"WebShield", 10013},
              {u"ZuzuvuRudOzavuv", 10015},
              {u"ExchangeShield", kExchangeRestartTimer},
              {u"SharepointShield", kSharepointRestartTimer}};
  // Checks both directions, name to timer and timer back to name, because a fired timer brings
  // only its id and the shield to restart has to be found from it.
  for (const auto& row : rows) {
    EXPECT_EQ(ShieldRestartTimer(row.name), row.timer) << crt::Utf16ToUtf8(row.name);
    EXPECT_EQ(ShieldOfRestartTimer(row.timer), row.name) << crt::Utf16ToUtf8(row.name);
  }
  EXPECT_NE(kExchangeRestartTimer, kSharepointRestartTimer);
  // An id that belongs to no shield gives an empty name.
  EXPECT_EQ(ShieldOfRestartTimer(10044), u"");
}

TEST_F(ShieldsTest, ATimedStopRestartsTheShieldOnceWhenItsTimerFires) {
  SetProviderState(u"WebShield", 3);
  ASSERT_TRUE(app_->Shields().StopProvider(u"WebShield", kTenMinutes, 0, false));
  // A timed stop keeps the shield enabled; only a permanent one clears this setting.
  EXPECT_EQ(ProviderEnabled(u"WebShield"), 1);
  EXPECT_TRUE(Journaled("Provider(WebShield)::Stop() -> 0\n"));
  ClearJournal();
  // One millisecond before the end nothing may have started, which shows that the full 600000 ms
  // are waited for.
  Pass(kTenMinutes - 1);
  EXPECT_FALSE(Journaled(kWebStart));
  Pass(1);
  EXPECT_EQ(Count(Journal(), kWebStart), 1u);
  Pass(kTenMinutes);
  EXPECT_EQ(Count(Journal(), kWebStart), 1u) << "the timer fires once";
  // 10013 is the restart timer of WebShield. KillTimer returns FALSE when there is no such timer,
  // so the fired timer has already been removed.
  EXPECT_FALSE(KillTimer(Tray(), 10013));
}

// Both stops happen at the same instant of the manual clock. If the first timer survived the
// second stop, the shield would start after ten minutes in every row.
TEST_F(ShieldsTest, ANewStopOfTheSameShieldReplacesItsRestart) {
  struct Row {
    const char* what;
    DWORD secondDuration;
    DWORD secondPermanent;
    size_t startsAfterTenMinutes;
    size_t startsAfterTheHour;
    int32_t enabled;
  };
  // Start counts are totals since the second stop. The hour-long stop gives 0 after ten minutes
  // and 1 after the hour, while the permanent stop and the one until restart set no timer and give
  // 0 throughout.
  const Row rows[] = {
      {"ten minutes then an hour", kOneHour, 0, 0, 1, 1},
      {"ten minutes then permanently", 0, 1, 0, 0, 0},
      {"ten minutes then until restart", 0, 0, 0, 0, 1},
  };
  for (const Row& row : rows) {
    // Puts the shield back to started, since the row before may have left it stopped.
    SetProviderState(u"WebShield", 3);
    ASSERT_TRUE(app_->Shields().StopProvider(u"WebShield", kTenMinutes, 0, false)) << row.what;
    ASSERT_TRUE(app_->Shields().StopProvider(u"WebShield", row.secondDuration, row.secondPermanent, false)) << row.what;
    ClearJournal();
    Pass(kTenMinutes);
    EXPECT_EQ(Count(Journal(), kWebStart), row.startsAfterTenMinutes) << row.what;
    // Ten minutes have already passed, so 3000000 ms more complete the hour.
    Pass(kOneHour - kTenMinutes);
    EXPECT_EQ(Count(Journal(), kWebStart), row.startsAfterTheHour) << row.what;
    // A further hour shows that the restart does not repeat.
    Pass(kOneHour);
    EXPECT_EQ(Count(Journal(), kWebStart), row.startsAfterTheHour) << row.what;
    EXPECT_EQ(ProviderEnabled(u"WebShield"), row.enabled) << row.what;
  }
}

TEST_F(ShieldsTest, ARefusedStopLeavesTheSettingAndTheRestart) {
  SetProviderState(u"WebShield", 3);
  ASSERT_TRUE(app_->Shields().StopProvider(u"WebShield", kTenMinutes, 0, false));
  // Makes the provider refuse the second stop. StopProvider must then change neither the enabled
  // setting nor the timer of the first stop, or the shield would stay off.
  InjectFailure("Provider(WebShield)::Stop", 160);
  EXPECT_FALSE(app_->Shields().StopProvider(u"WebShield", 0, 1, false));
  EXPECT_EQ(ProviderEnabled(u"WebShield"), 1);
  ClearJournal();
  Pass(kTenMinutes);
  EXPECT_EQ(Count(Journal(), kWebStart), 1u) << "the first stop's restart still comes";
}

// Two durations run side by side. If both shields shared one timer id, the second stop would
// replace the first and ExchangeShield would not start after ten minutes.
TEST_F(ShieldsTest, ShieldsWithoutACodeRestartByTimersOfTheirOwn) {
  SetProviderState(u"ExchangeShield", 3);
  SetProviderState(u"SharepointShield", 3);
  ASSERT_TRUE(app_->Shields().StopProvider(u"ExchangeShield", kTenMinutes, 0, false));
  ASSERT_TRUE(app_->Shields().StopProvider(u"SharepointShield", kOneHour, 0, false));
  ClearJournal();
  Pass(kTenMinutes);
  EXPECT_TRUE(Journaled("Provider(ExchangeShield)::Start() -> 0\n"));
  EXPECT_FALSE(Journaled("Provider(SharepointShield)::Start()"));
  // Brings the total to 70 minutes, past the hour set for SharepointShield.
  Pass(kOneHour);
  EXPECT_TRUE(Journaled("Provider(SharepointShield)::Start() -> 0\n"));
}

// With no provider behind the name, the stop returns false before it sets a restart timer or
// writes a provider setting.
TEST_F(ShieldsTest, AStopWithoutAProviderOrAnEngineStopsNothing) {
  EXPECT_FALSE(app_->Shields().StopProvider(u"BehaviorShield", kTenMinutes, 0, false));
  EXPECT_FALSE(KillTimer(Tray(), ShieldRestartTimer(u"BehaviorShield")));
  EXPECT_FALSE(Journaled("SetProviderPropertyInt"));
}

TEST_F(ShieldsTest, AskingForAStopPassesThePasswordOrTheConsent) {
  struct Row {
    const char* what;
    bool password;
    bool selfDefense;
    const char16_t* verb;
    bool stopped;
    // Empty means that no prompt may appear, and "*" that exactly one must appear, whatever its
    // text.
    std::u16string prompt;
  };
  // A password takes the place of the consent question: in the refused password row self-defence
  // is on as well, yet only one prompt is expected.
  const Row rows[] = {
      {"nothing guards the shields", false, false, u"yes", true, u""},
      {"self-defence asks", false, true, u"yes", true, u"Do you really want to switch Web Shield off?"},
      {"self-defence refused", false, true, u"no", false, u"Do you really want to switch Web Shield off?"},
      {"the shields' password refused", true, true, u"no", false, u"*"},
      {"the shields' password given", true, false, u"yes", true, u"*"},
  };
  for (const Row& row : rows) {
    SetProviderState(u"WebShield", 3);
    SetPassword(row.password ? u"secret" : nullptr);
    SetEngineValue(u"zemrocfg://zemro5/Common/PasswordEnabled", row.password ? 1 : 0);
    SetEngineValue(u"zemrocfg://zemro5/Common/PasswordProtSettings", row.password ? 1 : 0);
    SetEngineValue(u"zemrocfg://zemro5/SelfDefense/SelfDefense", row.selfDefense ? 1 : 0);
    // Locks the areas again; otherwise a password accepted in one row could spare the next row its
    // prompt.
    apptest::Context(*app_).SetUnlockedAreas(0);
    app_->password = u"secret";
    app_->promptVerb = row.verb;
    app_->prompts.clear();
    ClearJournal();
    EXPECT_EQ(app_->Shields().StopProvider(u"WebShield", 0, 0, true), row.stopped) << row.what;
    EXPECT_EQ(Journaled("Provider(WebShield)::Stop() -> 0\n"), row.stopped) << row.what;
    if (row.prompt.empty()) {
      EXPECT_TRUE(app_->prompts.empty()) << row.what;
    } else {
      // An ASSERT, because the first prompt is read below and must exist.
      ASSERT_EQ(app_->prompts.size(), 1u) << row.what;
      if (row.prompt != u"*") {
        EXPECT_EQ(app_->prompts[0], row.prompt) << row.what;
      }
    }
  }
}

// With the account a guest and access limited for guests, stopping one shield and stopping all are
// both refused, and no restart timer is left behind.
TEST_F(ShieldsTest, ALimitedGuestStopsNothing) {
  SetProviderState(u"WebShield", 3);
  suite::util::SetGuest(true);
  SetEngineValue(u"zemrocfg://zemro5/Common/LimitAccessForGuestAccount", 1);
  ClearJournal();
  EXPECT_FALSE(app_->Shields().StopProvider(u"WebShield", kTenMinutes, 0, false));
  EXPECT_FALSE(app_->Shields().StopAllProviders(0, 1));
  EXPECT_FALSE(Journaled("::Stop()"));
  EXPECT_FALSE(KillTimer(Tray(), 10013));
}

// One question covers the firewall and the shields together. Refusing it stops nothing and sets no
// timer.
TEST_F(ShieldsTest, StoppingAllPassesOneGateAndSkipsWhatIsStopped) {
  InstallComponent(u"zis_cmp_fw");
  InstallComponent(u"zis_shl_spm", 1);
  SetProviderState(u"FileSystemShield", 3);
  // State 0 is already stopped, so this provider must be passed over and get no Stop call.
  SetProviderState(u"WebShield", 0);
  SetProviderState(u"AntiSpamShield", 3);
  SetEngineValue(u"zemrocfg://zemro5/SelfDefense/SelfDefense", 1);
  struct Row {
    const char* what;
    int32_t firewallState;
    const char16_t* verb;
    bool firewallStopped;
    bool shieldsStopped;
    bool answer;
  };
  // Firewall state 1 counts as off and is left alone, while state 2, on its way, is disabled like
  // a running one.
  const Row rows[] = {
      {"refused", 3, u"no", false, false, false},
      {"firewall inactive", 1, u"yes", false, true, true},
      {"firewall on its way", 2, u"yes", true, true, true},
  };
  for (const Row& row : rows) {
    // The row before may have stopped this shield, and a stopped one would be skipped.
    SetProviderState(u"FileSystemShield", 3);
    SetEngineValue(u"zemrocfg://enginesim/State/FirewallState", row.firewallState);
    app_->promptVerb = row.verb;
    app_->prompts.clear();
    ClearJournal();
    EXPECT_EQ(app_->Shields().StopAllProviders(kOneHour, 0), row.answer) << row.what;
    EXPECT_EQ(app_->prompts, std::vector<std::u16string>{u"Do you really want to switch all shields off?"}) << row.what;
    EXPECT_EQ(Journaled("Firewall::Disable(0) -> 0\n"), row.firewallStopped) << row.what;
    EXPECT_EQ(Journaled("Provider(FileSystemShield)::Stop() -> 0\n"), row.shieldsStopped) << row.what;
    EXPECT_FALSE(Journaled("Provider(WebShield)::Stop()")) << row.what << ": already stopped";
    EXPECT_FALSE(Journaled("Provider(AntiSpamShield)::Stop()")) << row.what << ": installed with its extra flag";
    // KillTimer both checks and cleans up: it returns nonzero if the common restart timer 10012
    // was set, and removes it so the next row starts without one.
    EXPECT_EQ(KillTimer(Tray(), 10012) != FALSE, row.shieldsStopped) << row.what;
  }
}

TEST_F(ShieldsTest, SilentModeAsksItsPasswordKillsItsTimerAndStoresOnlyWhenTold) {
  struct Row {
    const char* what;
    bool store;
    bool ask;
    const char16_t* verb;
    bool answer;
    bool told;
    bool stored;
  };
  // The columns after the verb are the expected results: SetSilentMode's answer, whether the
  // engine was told, and whether the setting was written. A refused password prevents all of them.
  const Row rows[] = {
      {"stored", true, false, u"yes", true, true, true},
      {"not stored", false, false, u"yes", true, true, false},
      {"password refused", true, true, u"no", false, false, false},
      {"password given", true, true, u"yes", true, true, true},
  };
  SetPassword(u"secret");
  SetEngineValue(u"zemrocfg://zemro5/Common/PasswordEnabled", 1);
  SetEngineValue(u"zemrocfg://zemro5/Common/PasswordSettings", 1);
  app_->password = u"secret";
  for (const Row& row : rows) {
    apptest::Context(*app_).SetUnlockedAreas(0);
    app_->promptVerb = row.verb;
    // Every row gets a fresh timer, so its removal can be observed each time.
    SetTimer(Tray(), kSilentModeTimer, kOneHour, nullptr);
    ClearJournal();
    EXPECT_EQ(app_->Shields().SetSilentMode(true, row.store, row.ask), row.answer) << row.what;
    EXPECT_EQ(Journaled("SetSilentMode(1) -> 0\n"), row.told) << row.what;
    EXPECT_EQ(Journaled("SetPropertyInt(zemrocfg://zemro5/Common/PropertySilent, 1) -> 0\n"), row.stored) << row.what;
    // FALSE from KillTimer means that SetSilentMode had already removed the timer. In the refused
    // row the timer is still there, and this call takes it away.
    EXPECT_EQ(KillTimer(Tray(), kSilentModeTimer) == FALSE, row.told) << row.what;
    EXPECT_TRUE(TrayEvents().empty()) << row.what << ": no main window to tell";
  }
}

TEST_F(ShieldsTest, SavedSettingsReachTheInstalledShieldsTheFirewallAndTheEngine) {
  InstallComponent(u"zis_cmp_fw");
  // Stored before the journal is cleared, so a later write of the same setting could only come
  // from OnSettingsSaved.
  ASSERT_EQ(apptest::Context(*app_).Core()->SetPropertyInt(u"zemrocfg://zemro5/Common/PropertySilent", 1), 0u);
  ClearJournal();
  apptest::Services(*app_).OnSettingsSaved();
  const std::string journal = Journal();
  EXPECT_TRUE(Journaled("Firewall::CommitChanges() -> 0\n"));
  EXPECT_TRUE(Journaled("Provider(FileSystemShield)::ReloadSettings() -> 0\n"));
  EXPECT_TRUE(Journaled("Provider(WebShield)::ReloadSettings() -> 0\n"));
  EXPECT_FALSE(Journaled("Provider(AntiSpamShield)::ReloadSettings()")) << "not installed";
  EXPECT_TRUE(Journaled("SetSilentMode(1) -> 0\n"));
  EXPECT_FALSE(Journaled("SetPropertyInt(zemrocfg://zemro5/Common/PropertySilent")) << "read, not written again";
  // The engine must know the silent mode before the event is signalled.
  EXPECT_LT(journal.find("SetSilentMode(1)"), journal.find("SignalEvent(0x40027, 1) -> 0\n"));
}

// The engine's wish for a reboot, with the user's silent mode.
class RebootQuestionTest : public ShieldsTest {
 protected:
  // Prepares one question: the engine's wish and the silent mode are set, and the reminder count
  // and recorded utility calls start afresh so each row can expect absolute numbers.
  void AskFor(bool askReboot, bool silent) {
    SetEngineValue(u"zemrocfg://zemro5/iZMS/AskReboot", askReboot ? 1 : 0);
    ASSERT_EQ(apptest::Context(*app_).Core()->SetSilentMode(silent ? TRUE : FALSE), 0u);
    app_->remindersShown = 0;
    suite::util::ResetUtil();
  }
};

TEST_F(RebootQuestionTest, ItIsAskedOnlyWhenWishedAndNotSilentUnlessForced) {
  struct Row {
    const char* what;
    bool askReboot;
    bool silent;
    bool force;
    bool shown;
  };
  // Force overrides silent mode but not a missing wish: with no reboot asked for, nothing is shown
  // even when forced.
  const Row rows[] = {
      {"no reboot wished", false, false, true, false},
      {"silent", true, true, false, false},
      {"silent but forced", true, true, true, true},
      {"asked", true, false, false, true},
  };
  for (const Row& row : rows) {
    AskFor(row.askReboot, row.silent);
    // The answer is true in every row, including those that show nothing, so it does not tell
    // whether the user was asked.
    EXPECT_TRUE(apptest::Context(*app_).RebootIfAsked(row.force, 0, false)) << row.what;
    EXPECT_EQ(app_->remindersShown, row.shown ? 1 : 0) << row.what;
    EXPECT_EQ(suite::util::RecordedUtilCalls(), row.shown ? kRebootedAtOnce : std::vector<std::string>{})
        << row.what << ": the user restarts now";
    EXPECT_FALSE(apptest::Context(*app_).IsRebootQuestionOpen()) << row.what;
  }
}

TEST_F(RebootQuestionTest, ASecondQuestionWhileOneIsOpenIsRefused) {
  AskFor(true, false);
  // Starts empty, so the final comparison with false also proves that the nested call was made.
  std::optional<bool> second;
  // Runs from inside the open reminder. Even a forced question is refused there, since force does
  // not override a question already open.
  app_->whileReminderShows = [this, &second] { second = apptest::Context(*app_).RebootIfAsked(true, 0, false); };
  EXPECT_TRUE(apptest::Context(*app_).RebootIfAsked(false, 0, false));
  EXPECT_EQ(second, std::optional<bool>(false));
  EXPECT_EQ(app_->remindersShown, 1);
  EXPECT_EQ(suite::util::RecordedUtilCalls(), kRebootedAtOnce);
}

// The user postpones with a choice from the reminder. Choice "5" brings the question back after
// exactly seven days, and "6" does not bring it back within that time.
TEST_F(RebootQuestionTest, APostponedRebootIsAskedAgainAfterTheChosenDelay) {
  struct Row {
    const char16_t* choice;
    bool remindsAfterSevenDays;
  };
  const Row rows[] = {{u"5", true}, {u"6", false}};
  for (const Row& row : rows) {
    AskFor(true, false);
    app_->reminderVerb = u"postpone";
    app_->reminderChoice = row.choice;
    EXPECT_TRUE(apptest::Context(*app_).RebootIfAsked(false, kCallerFlags, false)) << crt::Utf16ToUtf8(row.choice);
    EXPECT_TRUE(suite::util::RecordedUtilCalls().empty()) << crt::Utf16ToUtf8(row.choice);
    // The last argument marks the question as a repeated one from the same caller. It is answered
    // false without a second reminder; remindersShown is still 1 below.
    EXPECT_FALSE(apptest::Context(*app_).RebootIfAsked(false, kCallerFlags, true))
        << crt::Utf16ToUtf8(row.choice) << ": the caller's repeated question waits for the reminder";
    // Changed before the clock moves, so that the reminder shown by the timer is answered with a
    // restart instead of another delay.
    app_->reminderVerb = u"restartnow";
    app_->reminderChoice.clear();
    // 604799999 ms pass without a second reminder; the one millisecond that follows completes the
    // seven days.
    Pass(kSevenDays - 1);
    EXPECT_EQ(app_->remindersShown, 1) << crt::Utf16ToUtf8(row.choice);
    Pass(1);
    EXPECT_EQ(app_->remindersShown, row.remindsAfterSevenDays ? 2 : 1) << crt::Utf16ToUtf8(row.choice);
    EXPECT_EQ(suite::util::RecordedUtilCalls(),
              row.remindsAfterSevenDays ? kRebootedAtOnce : std::vector<std::string>{})
        << crt::Utf16ToUtf8(row.choice);
    // FALSE shows that no reminder timer is left, neither after it has fired for "5" nor for "6"
    // at this point.
    EXPECT_FALSE(KillTimer(Tray(), kRebootReminderTimer)) << crt::Utf16ToUtf8(row.choice) << ": reminds once";
  }
}

}  // namespace
