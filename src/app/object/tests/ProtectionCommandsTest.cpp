// The protection and firewall commands on the running application: what they tell the engine, what they broadcast
// and what they show. The framework's message box, which the recorders keep, stands in for the program's page.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/object/tests/AppInterfaces.h"
#include "app/object/tests/ShieldsTestSupport.h"
#include "crt/Utf.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "notify/core/AppEvent.h"
#include "suite/util/UtilControl.h"
#include "win32/OsFacts.h"
#include "win32/Recorders.h"

namespace {

class ProtectionCommandsTest : public shieldstest::ShieldsTest {
 protected:
  // With the common resources released, a message comes up as the framework's box, which Check can
  // read back. The argument names an engine export to leave out; null leaves out none.
  explicit ProtectionCommandsTest(const char* missingExport = nullptr) : ShieldsTest(missingExport) {
    htmlui::ResourceModules().common.Free();
  }

  // One command and what it must cause. The journal lines are looked for as substrings, in no set
  // order, and an empty list checks nothing. The events and boxes are compared as whole lists, so
  // an empty one there demands that none came.
  struct Row {
    const char* what;
    const char16_t* command;
    std::function<void()> setUp;
    std::vector<std::string> journaled;
    std::vector<std::string> notJournaled;
    std::vector<WPARAM> events;
    std::vector<std::u16string> boxes;
  };

  // Runs one row from cleared records. Engine settings are not reset here, so what one row's setUp
  // changes stays in force for the rows after it in the same test.
  void Check(const Row& row) {
    ClearJournal();
    win32::ClearRecorders();
    // Called only to take away the events that are already waiting; the result is not needed.
    TrayEvents();
    // The setup runs after the clearing, so anything it writes to the journal itself counts among
    // the row's lines.
    if (row.setUp) {
      row.setUp();
    }
    ZmHtm_Command command(row.command);
    EXPECT_TRUE(apptest::Services(*app_).runCommand(command)) << row.what;
    const std::string journal = Journal();
    for (const std::string& line : row.journaled) {
      EXPECT_NE(journal.find(line), std::string::npos) << row.what << ": " << line << "\n" << journal;
    }
    for (const std::string& line : row.notJournaled) {
      EXPECT_EQ(journal.find(line), std::string::npos) << row.what << ": " << line;
    }
    // The engine tells of each shield's start and stop itself, and its status handler passes that on as a status
    // change: a row that expects none from its command leaves those out.
    std::vector<WPARAM> events = TrayEvents();
    const auto statusChanged = static_cast<WPARAM>(AppEvent::kStatusChanged);
    // A row that does list the status change is compared unfiltered, so a missing or an additional
    // one fails it.
    if (std::find(row.events.begin(), row.events.end(), statusChanged) == row.events.end()) {
      std::erase(events, statusChanged);
    }
    EXPECT_EQ(events, row.events) << row.what;
    std::vector<std::u16string> boxes;
    for (const win32::MessageBoxCall& box : win32::RecordedMessageBoxes()) {
      boxes.push_back(box.text);
    }
    EXPECT_EQ(boxes, row.boxes) << row.what;
  }
};

class ProtectionCommandsWithoutFirewallTest : public ProtectionCommandsTest {
 protected:
  // Leaves out the export through which the application gets its firewall, so the command meets an
  // engine without one.
  ProtectionCommandsWithoutFirewallTest() : ProtectionCommandsTest("kdwGetFirewall") {}
};

// The rows build on each other's engine state. They show that a missing shield is passed over
// without a message, that "silent" suppresses the box, that a total failure gets one general
// sentence, and that a partial failure lists the parts by their display names.
TEST_F(ProtectionCommandsTest, ShieldsOnStartsEveryShieldAndNamesThoseThatFailed) {
  const char16_t* everyShield[] = {u"EmailShield",    u"FileSystemShield", u"WebShield",      u"AntiSpamShield",
                                   u"BehaviorShield", u"SharepointShield", u"ExchangeShield", u"ZuzuvuRudOzavuv"};
  const Row rows[] = {
      {"all working",
       u"app:shields_on",
       {},
       {"SetProviderPropertyInt(EmailShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n",
        "Provider(WebShield)::Start() -> 0\n", "Firewall::Enable(1) -> 0\n"},
       {"Provider(BehaviorShield)"},
       {7},
       {}},
      {"silent", u"app:shields_on:silent", [this] { InjectFailure("Provider(WebShield)::Start", 5); }, {}, {}, {}, {}},
      {"every shield failing",
       u"app:shields_on:loud",
       [this, &everyShield] {
         for (const char16_t* shield : everyShield) {
           // Each shield is given a state before its failure, because the engine does not have all
           // of them from the start: the first row finds no BehaviorShield to call.
           SetProviderState(shield, 1);
           // The name to fail is written as the journal writes the call, for example
           // "Provider(WebShield)::Start", so the shield's UTF-16 name is converted first.
           InjectFailure(("Provider(" + crt::Utf16ToUtf8(shield) + ")::Start").c_str(), 5);
         }
       },
       {},
       {},
       {},
       {u"No part of the protection could be switched on."}},
      {"the firewall is not wanted",
       u"app:shields_on",
       [] { SetEngineValue(u"zemrocfg://zemro5/Firewall/Enabled", 0); },
       {},
       {"Firewall::"},
       {7},
       {}},
      {"two shields and the firewall failing",
       u"app:shields_on",
       [this] {
         // The row before switched the firewall off in the settings, and then the command does not
         // call it at all. It has to be wanted again before its failure can appear in the list.
         SetEngineValue(u"zemrocfg://zemro5/Firewall/Enabled", 1);
         InjectFailure("Provider(EmailShield)::Start", 5);
         InjectFailure("Provider(WebShield)::Start", 5);
         InjectFailure("Firewall::Enable", 5);
         InjectFailure("Firewall::Enable", 5);
       },
       {"Provider(FileSystemShield)::Start() -> 0\n"},
       {},
       {},
       {u"These parts of the protection could not be switched on: \n\nMail Shield, Web Shield, Firewall  "}},
  };
  for (const Row& row : rows) {
    Check(row);
  }
}

// The shield's enabled property is written before its start is tried and stays written when the
// start fails, as the row with error 1058 shows. A shield the engine lacks gets neither the write
// nor a box. Unlike a shield, the firewall leaves no tray event when it is switched on.
TEST_F(ProtectionCommandsTest, OneShieldAndTheFirewallAreSwitchedOnOrTheFailureShown) {
  const Row rows[] = {
      {"a shield", u"app:shield_on:WebShield", {}, {"Provider(WebShield)::Start() -> 0\n"}, {}, {7}, {}},
      {"a failing shield",
       u"app:shield_on:WebShield",
       [this] { InjectFailure("Provider(WebShield)::Start", 1058); },
       {"SetProviderPropertyInt(WebShield, zemrocfg://***ProviderINI***/Common/ProviderEnabled, 1) -> 0\n"},
       {},
       {},
       {u"The shield could not be switched on (error 1058)."}},
      {"a shield the engine lacks", u"app:shield_on:BehaviorShield", {}, {}, {"SetProviderPropertyInt"}, {}, {}},
      {"no shield named", u"app:shield_on", {}, {}, {"GetProvider"}, {}, {}},
      {"the firewall", u"app:fw_on", {}, {"Firewall::Enable(1) -> 0\n"}, {}, {}, {}},
      {"a failing firewall",
       u"app:fw_on",
       [this] { InjectFailure("Firewall::Enable", 5); },
       {},
       {},
       {},
       {u"The firewall could not be switched on."}},
  };
  for (const Row& row : rows) {
    Check(row);
  }
}

TEST_F(ProtectionCommandsWithoutFirewallTest, FirewallOnSaysTheFirewallIsMissing) {
  // The text differs from the one for a firewall that is there but fails to switch on.
  Check({"no firewall", u"app:fw_on", {}, {}, {}, {}, {u"The firewall is not installed."}});
}

// With the service stopped, the command must leave the shields, the firewall and the update
// setting alone, and it shows no box. The second row has to set the state back to 0 explicitly,
// because the first row's value lasts.
TEST_F(ProtectionCommandsTest, FixUnprotectedTouchesNothingWhileTheServiceWillNotStart) {
  const Row rows[] = {
      {"service stopped",
       u"app:fix_unprotected",
       [] { SetEngineValue(u"zemrocfg://enginesim/State/ServiceStopped", 1); },
       {},
       {"SetProviderPropertyInt", "Firewall::", "VPSUpdate"},
       {},
       {}},
      {"service running",
       u"app:fix_unprotected",
       [] { SetEngineValue(u"zemrocfg://enginesim/State/ServiceStopped", 0); },
       {"Provider(WebShield)::Start() -> 0\n", "SetPropertyString(zemrocfg://zemro5/Common/VPSUpdate, Auto) -> 0\n"},
       {},
       {7},
       {}},
  };
  for (const Row& row : rows) {
    // Reset for every row, so the check after the loop sees only the calls of the last one, where
    // the service runs.
    suite::util::ResetUtil();
    Check(row);
  }
  EXPECT_TRUE(suite::util::RecordedUtilCalls().empty()) << "a running service is not started again";
}

// Profile and mode are separate numbers: private selects profile 2 with mode 1 for friends or mode
// 2 for others, and public gives 3 and 3. The word "Private" with a capital still selects profile
// 2, but ends in mode 2 in spite of "friends" and without AllowFriends being read. Once
// AllowFriends is 1, "private" alone gives mode 1, yet "others" still gives 2: the argument wins
// over the setting.
TEST_F(ProtectionCommandsTest, TheFirewallModeComesFromTheArgumentsInOneBatch) {
  // Joined directly to the SetMode line in the rows below, so the commit must be the very next
  // journal entry, with nothing in between.
  const std::string batchEnd = "Firewall::CommitChanges() -> 0\n";
  const Row rows[] = {
      {"Private",
       u"app:set_fw_mode:Private:friends",
       {},
       {"Firewall::BeginChanges() -> 0\n", "Firewall::SetCurrentProfile(2) -> 0\n",
        "Firewall::SetMode(2) -> 0\n" + batchEnd},
       {"AllowFriends"},
       {},
       {}},
      {"private with friends allowed",
       u"app:set_fw_mode:private",
       [] { SetEngineValue(u"zemrocfg://Firewall/Firewall/AllowFriends", 1); },
       {"Firewall::SetMode(1) -> 0\n" + batchEnd},
       {},
       {},
       {}},
      {"private for strangers", u"app:set_fw_mode:private:others", {}, {"Firewall::SetMode(2) -> 0\n"}, {}, {}, {}},
      {"private for friends", u"app:set_fw_mode:private:friends", {}, {"Firewall::SetMode(1) -> 0\n"}, {}, {}, {}},
      {"public",
       u"app:set_fw_mode:public",
       {},
       {"Firewall::SetCurrentProfile(3) -> 0\n", "Firewall::SetMode(3) -> 0\n"},
       {},
       {},
       {}},
      {"no mode", u"app:set_fw_mode", {}, {}, {"Firewall::"}, {}, {}},
  };
  for (const Row& row : rows) {
    Check(row);
  }
}

TEST_F(ProtectionCommandsTest, APublicModeDeclinedOverARemoteDesktopChangesNothing) {
  win32::OsFacts remote;
  remote.remoteSession = true;
  // The facts stay replaced until the end of the test, so the private mode below is also chosen
  // over a remote session, and still without a question.
  win32::ScopedOsFacts scoped(remote);
  // No firewall line at all may be journaled: the question comes before the batch is begun, so
  // declining leaves nothing to roll back.
  Check(
      {"declined",
       u"app:set_fw_mode:public",
       [] { win32::SetMessageBoxAnswer(IDNO); },
       {},
       {"Firewall::"},
       {},
       {u"You are connected from a remote session. This change may end your connection to this computer. Continue?"}});
  Check({"private is not asked", u"app:set_fw_mode:private:friends", {}, {"Firewall::SetMode(1) -> 0\n"}, {}, {}, {}});
}

// The comparison is case-sensitive, and any other word means off: "ON" writes 0 to the lock and
// "On" writes 0 to the silent mode. Only a missing word leaves the state alone. The lock row joins
// begin, set and commit in one string, so the three must follow each other directly.
TEST_F(ProtectionCommandsTest, OnlyTheExactWordOnLocksTheNetworkOrSilencesTheProgram) {
  const Row rows[] = {
      {"lock",
       u"app:set_network_lock:on",
       {},
       {"Firewall::BeginChanges() -> 0\nFirewall::SetPropertyInt(zemrocfg://Firewall/Firewall/InternetLock, 1, 0) -> "
        "0\n"
        "Firewall::CommitChanges() -> 0\n"},
       {},
       {2},
       {}},
      {"ON unlocks",
       u"app:set_network_lock:ON",
       {},
       {"Firewall::SetPropertyInt(zemrocfg://Firewall/Firewall/InternetLock, 0, 0) -> 0\n"},
       {},
       {2},
       {}},
      {"no state", u"app:set_network_lock", {}, {}, {"Firewall::"}, {}, {}},
      {"silent",
       u"app:set_silent_mode:on",
       {},
       {"SetSilentMode(1) -> 0\nSetPropertyInt(zemrocfg://zemro5/Common/PropertySilent, 1) -> 0\n"},
       {},
       {7},
       {}},
      {"On is off",
       u"app:set_silent_mode:On",
       {},
       {"SetSilentMode(0) -> 0\nSetPropertyInt(zemrocfg://zemro5/Common/PropertySilent, 0) -> 0\n"},
       {},
       {7},
       {}},
      {"no state", u"app:set_silent_mode", {}, {}, {"SetSilentMode"}, {}, {}},
  };
  for (const Row& row : rows) {
    Check(row);
  }
}

}  // namespace
