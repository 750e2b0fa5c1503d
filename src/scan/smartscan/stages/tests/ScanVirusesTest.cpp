// The smart scan's virus stage against the simulated engine: starting its task, following the task's session,
// reading a completed session's items once, and resolving the threats on the worker.

#include "scan/smartscan/stages/ScanViruses.h"

#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StageTesting.h"
#include "htmlui/resources/UiResourceModules.h"
#include "notify/core/UiPostQueue.h"
#include "scan/ScanTasks.h"

namespace {

// Stores task sessions and their items as text, lets the stage poll them, and checks its lists,
// its counters and the calls in the engine's journal. Data flows one way: a poll that sees a
// completed session fills the lists, and Resolve then works on what that poll left there. A
// Resolve ends with messages to the main window and the tray, which the tests take from the host.
// Since the journal keeps growing, a test counts its entries in total or clears it first.
constexpr const char16_t* kTask = u"{D93EF81A-B92F-27FE-AF54-9278EA8BF910}";
constexpr DWORD kFixed = 0x09000000;

class ScanVirusesTest : public stagetest::StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    Store(u"zemrocfg://enginesim/State/ScanTasks", kTask);
  }
  // The task's earlier sessions, "id;state;percent;infected;item" each.
  static void SetSessions(const std::u16string& sessions) {
    // Replaces the whole list, so a test can move a session on by storing it again with another
    // state.
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kTask, sessions);
  }
  // "kind;error;status;value;object;detection" each.
  static void SetItems(int32_t session, const std::u16string& items) {
    Store(u"zemrocfg://enginesim/SessionItems/" + crt::Utf8ToUtf16(std::to_string(session)), items);
  }
  // Leaves the return value unchecked, so polls with an injected failure can use it too.
  SmartScanStatus Status() {
    SmartScanStatus status;
    stage_.GetStatus(status);
    return status;
  }
  // The stage's summary as the main window receives it, taken from the queue; empty when none arrived.
  std::vector<tVirusCleanStatus> Delivered() {
    std::vector<tVirusCleanStatus> delivered;
    // The posted message carries only an id; the summary itself waits in the queue under that id.
    // Posted hands over what has arrived since it was last asked, so each call of Delivered covers
    // only the resolves made since the previous one.
    for (const auto& [id, unused] : stagetest::TestHost::Posted(host_.main, WM_APP + 1)) {
      const std::shared_ptr<CMessage> message = UiPostQueue::Instance().Take(static_cast<uint32_t>(id));
      EXPECT_EQ(message->Type(), 42);
      // The cast throws unless the payload is exactly this type, so a changed payload type fails
      // the test.
      delivered.push_back(std::any_cast<tVirusCleanStatus>(message->Payload()));
    }
    return delivered;
  }

  ScanViruses stage_{host_};
};

TEST_F(ScanVirusesTest, StartsTheTaskUnlessASessionOfItIsActive) {
  EXPECT_EQ(stage_.Init(), 0);
  EXPECT_EQ(stage_.Start(), 0);
  EXPECT_EQ(Count("StartTask({D93EF81A-B92F-27FE-AF54-9278EA8BF910}, 1048576) -> 0"), 1u) << Journal();
  // Start looks for an active session first; a second StartTask would run the same task twice.
  EXPECT_EQ(stage_.Start(), 0) << "the running session is followed";
  EXPECT_EQ(Count("StartTask("), 1u);
  EXPECT_EQ(Status().state, 1);
  EXPECT_EQ(stage_.Pause(), 0);
  EXPECT_EQ(Status().state, 2);
  EXPECT_EQ(stage_.Resume(), 0);
  EXPECT_EQ(stage_.Stop(), 0);
  EXPECT_EQ(Count("PauseTask({D93EF81A-B92F-27FE-AF54-9278EA8BF910}, 0) -> 0"), 1u) << Journal();
  EXPECT_EQ(Count("StopTask({D93EF81A-B92F-27FE-AF54-9278EA8BF910}, 0) -> 0"), 1u);
}

TEST_F(ScanVirusesTest, TheSessionStateMapsToTheStageState) {
  // An active session wins over a completed one in either order: 6 complete with 7 running, and 7
  // running with 8 complete, both follow 7. Session states 2 and 3 both read as paused, and 0
  // reads as 6.
  const struct {
    const char16_t* sessions;
    int32_t state;
    int32_t percent;
    int32_t issues;
  } cases[] = {
      {u"6;5;100;0;|7;1;40;2;", 1, 40, 2}, {u"7;2;30;1;", 2, 30, 1}, {u"7;3;30;1;", 2, 30, 1}, {u"7;4;60;0;", 4, 60, 0},
      {u"7;1;40;2;|8;5;100;0;", 1, 40, 2}, {u"7;0;0;0;", 6, 0, 0},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(crt::Utf16ToUtf8(row.sessions));
    // No Init is needed between the rows, as the stage looks up the sessions anew on each poll.
    SetSessions(row.sessions);
    const SmartScanStatus status = Status();
    EXPECT_EQ(status.state, row.state);
    EXPECT_EQ(status.percent, row.percent);
    EXPECT_EQ(status.issues, row.issues);
  }
  SetSessions(u"7;5;100;0;");
  EXPECT_EQ(Status().state, 5);
  InjectFailure("FindFirstTaskSession", 5);
  EXPECT_EQ(Status().state, 1) << "a failed enumeration keeps the page waiting";
  // Read in full, these two sessions would give state 4. The failure comes after the first was
  // found, and the stage must not judge by a partial list.
  SetSessions(u"7;4;60;0;|8;4;60;0;");
  InjectFailure("FindNext", 31);
  EXPECT_EQ(Status().state, 1);
}

TEST_F(ScanVirusesTest, ACompleteSessionsItemsAreReadOnceInOneBatch) {
  SetSessions(u"7;5;100;3;");
  // Only the first item can be acted on. The second has a detection too, but its object lies in
  // memory, and the third is an error entry, so both go to the error list: 1 threat, 2 errors.
  SetItems(7, u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;*MEMORY\\x;Win32:Mem|3;5;0;0;C:\\b.sys;");
  ASSERT_EQ(stage_.Init(), 0);
  EXPECT_EQ(Status().state, 5);
  // The session stays complete on every later poll, so without a flag the items would be read and
  // listed again each time.
  EXPECT_EQ(Status().state, 5);
  EXPECT_EQ(Count("FindFirstSessionItem("), 1u) << "a second query reads nothing";
  // The engine's batch is opened and closed once around all the items, not once for each.
  EXPECT_EQ(Count("BeginItemActions() -> 0"), 1u);
  EXPECT_EQ(Count("EndItemActions("), 1u);
  ASSERT_EQ(stage_.ThreatItems().size(), 1u);
  EXPECT_EQ(stage_.ThreatItems()[0]->action, u"fix");
  EXPECT_EQ(stage_.ThreatItems()[0]->texts[kActionCell], u"") << "no choice of action shown";
  EXPECT_EQ(stage_.ErrorItems().size(), 2u);
  EXPECT_EQ(stage_.CleanStatus().unresolvedCount, 1u);
  EXPECT_EQ(stage_.CleanStatus().errorCount, 2u);
  EXPECT_EQ(stage_.IsClean(), 0);
  EXPECT_EQ(stage_.GetScanText(), htmlui::LanguageString(61370));
  EXPECT_EQ(stage_.GetResolveText(), htmlui::LanguageString(61360));
  // Init clears the flag that the items were read, so the same session 7 is read a second time.
  ASSERT_EQ(stage_.Init(), 0);
  EXPECT_EQ(Status().state, 5);
  EXPECT_EQ(Count("FindFirstSessionItem("), 2u) << "a new run reads again";
}

TEST_F(ScanVirusesTest, ACompleteSessionWithoutItemsIsClean) {
  SetSessions(u"7;5;100;0;");
  EXPECT_EQ(Status().state, 5);
  EXPECT_TRUE(stage_.ThreatItems().empty());
  EXPECT_EQ(stage_.CleanStatus().unresolvedCount, 0u);
  EXPECT_EQ(stage_.GetScanText(), htmlui::LanguageString(61365));
  EXPECT_EQ(stage_.GetResolveState(), 1);
  EXPECT_EQ(stage_.IsClean(), 1);
  EXPECT_EQ(stage_.GetResultPage(), u"res:smart_scan_result_malware");
  EXPECT_EQ(stage_.GetTitleId(), 61349u);
  EXPECT_EQ(std::u16string(stage_.GetName()), u"ScanViruses");
}

TEST_F(ScanVirusesTest, ResolvingDeletesRootkitsFixesTheRestAndKeepsWhatFailedForTheNextTry) {
  SetSessions(u"7;5;100;3;");
  // The detection decides the default action: the "rootkit:" item is deleted, the other two are
  // fixed.
  SetItems(7, u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\root.sys;rootkit:Hidden|1;0;0;0;C:\\c.exe;Win32:Other");
  // Makes the action on this one item fail with error 5, while the other two succeed.
  Store(u"zemrocfg://enginesim/ItemResults/C:\\c.exe", u"5;0");
  // This poll has to come before Resolve: it remembers the session and fills the threat list that
  // Resolve works through.
  ASSERT_EQ(Status().state, 5);
  ASSERT_EQ(stage_.CleanStatus().unresolvedCount, 3u);

  stage_.Resolve(nullptr);
  EXPECT_NE(Journal().find("FixItem(7, C:\\a.exe, Win32:Evil"), std::string::npos) << Journal();
  EXPECT_NE(Journal().find("DeleteItem(7, C:\\root.sys, rootkit:Hidden"), std::string::npos);
  EXPECT_NE(Journal().find("FixItem(7, C:\\c.exe, Win32:Other"), std::string::npos);
  tVirusCleanStatus status = stage_.CleanStatus();
  EXPECT_EQ(status.unresolvedCount, 1u);
  // Set by the deleted rootkit alone, even though another item failed.
  EXPECT_EQ(status.rebootNeeded, 1u);
  EXPECT_EQ(stage_.IsClean(), 0) << "a partial failure never reads clean";
  ASSERT_EQ(stage_.ThreatItems().size(), 1u);
  EXPECT_EQ(stage_.ThreatItems()[0]->texts[kObjectCell], u"C:\\c.exe");
  // One summary arrives for the whole resolve, not one for each of its three actions.
  const std::vector<tVirusCleanStatus> delivered = Delivered();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].unresolvedCount, 1u);
  EXPECT_EQ(delivered[0].rebootNeeded, 1u);
  // The tray gets only the message type 42, without the summary.
  EXPECT_EQ(stagetest::TestHost::Posted(host_.tray, WM_APP), (std::vector<std::pair<WPARAM, LPARAM>>{{42, 0}}));

  Store(u"zemrocfg://enginesim/ItemResults/C:\\c.exe", u"0;" + crt::Utf8ToUtf16(std::to_string(kFixed)));
  // Clearing the journal lets the search for a.exe below see only the second try.
  ClearJournal();
  stage_.Resolve(nullptr);
  EXPECT_NE(Journal().find("FixItem(7, C:\\c.exe, Win32:Other"), std::string::npos) << "tried again";
  EXPECT_EQ(Journal().find("C:\\a.exe"), std::string::npos) << "what was resolved stays resolved";
  EXPECT_EQ(stage_.CleanStatus().unresolvedCount, 0u);
  EXPECT_EQ(stage_.GetResolveState(), 1);
  EXPECT_EQ(stage_.GetResolveText(), htmlui::LanguageString(61355));
  EXPECT_EQ(Delivered().size(), 1u);

  stage_.Resolve(nullptr);
  EXPECT_EQ(stage_.CleanStatus().unresolvedCount, 0u) << "nothing left, and still announced";
  EXPECT_EQ(Delivered().size(), 1u);
  // The message of the first resolve was already taken above, so these two belong to the second
  // and third. The third had no threats left and still told both windows, so that whoever waits
  // for the end of a resolve hears of it.
  EXPECT_EQ(stagetest::TestHost::Posted(host_.tray, WM_APP).size(), 2u);
}

}  // namespace
