// Applying the chosen actions over the simulated engine: what each action word calls and what each answer leaves in
// the row, and the page around an apply on the worker thread: skipped rows, failures, re-sorting, closing the page
// and a second page, and the offers and the reboot question when the page closes.

#include "scan/results/ItemActions.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "scan/results/tests/ScanResultsTesting.h"
#include "suite/util/UtilControl.h"

namespace {

using scanresults::testing::ScanResultsTest;

// Calls ApplyItemAction directly, without a page or a worker thread. A row passes when the journal
// holds three calls for its object, namely the operation, the session update and the action
// record, and the item holds the matching outcome. An answer of 0 alone doesn't settle a row: the
// fifth one is answered with 0 and a warning status, and stays actionable.
TEST_F(ScanResultsTest, EachActionWordCallsItsOperationAndTheAnswerDecidesTheOutcome) {
  const struct {
    const char16_t* action;
    const char16_t* script;  // null: the engine acts
    const char* operation;
    const char* answer;
    // The top byte follows the action word even when the call fails: fix gives 0x09000010 for the
    // answers 0 and 5 alike. The low bits of the starting status 0x01000010 survive, and the
    // script's second number adds to them: 33555456 is 0x02000400, so that row ends at 0x02000410.
    DWORD status;
    const char16_t* resultClass;
    const char16_t* outcome;
    bool actionable;
  } rows[] = {
      {u"delete", nullptr, "DeleteItem", "0", 0x02000010, u"ok", u"Done", false},
      {u"repair", nullptr, "RepairItem", "0", 0x03000010, u"ok", u"Done", false},
      {u"fix", nullptr, "FixItem", "0", 0x09000010, u"ok", u"Done", false},
      {u"chest", nullptr, "MoveItemToChest", "0", 0x06000010, u"ok", u"Done", false},
      {u"delete", u"0;33555456", "DeleteItem", "0", 0x02000410, u"warning", u"Done with a warning", true},
      {u"fix", u"5;0", "FixItem", "5", 0x09000010, u"err", nullptr, true},
      {u"chest", u"87;0", "MoveItemToChest", "87", 0x06000010, u"err", nullptr, true},
  };
  int number = 0;
  for (const auto& row : rows) {
    // Scripts are stored under the object's path, so a path of its own, item1.exe to item7.exe,
    // keeps the answer scripted for one row away from the others.
    const std::u16string object = u"C:\\item" + crt::Utf8ToUtf16(std::to_string(++number)) + u".exe";
    if (row.script != nullptr) {
      ScriptItem(object, row.script);
    }
    CScanResultEntry item;
    item.texts[kObjectCell] = object;
    item.detectionName = u"Win32:Evil";
    item.kind = 1;
    item.status = 0x01000010;
    // Needs more than 32 bits on purpose: the calls take the value as two halves, low one first,
    // so the journal must show "7, 2".
    item.itemValue = 0x200000007;
    item.action = row.action;
    engine_.ClearJournal();
    ScanResultsSummary recorded;
    ItemActionChanges changes;
    ASSERT_TRUE(ApplyItemAction(*app_.core, *app_.log, kSession, item, 4, recorded, changes));
    const std::string what = crt::Utf16ToUtf8(object);
    EXPECT_EQ(item.status, row.status) << what;
    EXPECT_EQ(item.resultClass, row.resultClass) << what;
    EXPECT_EQ(item.actionable, row.actionable) << what;
    // Only a row that needs no further action counts as resolved, so a deletion with a warning
    // adds 0 here just as a failed call does.
    EXPECT_EQ(changes.resolved, row.actionable ? 0u : 1u) << what;
    if (row.outcome != nullptr) {
      EXPECT_EQ(item.texts[kOutcomeCell], row.outcome) << what;
    } else {
      EXPECT_NE(item.texts[kOutcomeCell].find(u"(error 0x"), std::u16string::npos) << what;
    }
    const std::string journal = engine_.Journal();
    const std::string status = std::to_string(row.status);
    const std::string answer = row.answer;
    // The operation still gets the status from before the action, 16777232, which is 0x01000010.
    // The two calls after it carry the new status and the engine's answer. The closing 4 is the
    // number passed to ApplyItemAction above.
    EXPECT_NE(journal.find(std::string(row.operation) + "(31, " + what + ", Win32:Evil, 7, 2, 16777232, 4)"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("UpdateSessionItem(31, " + what + ", Win32:Evil, 1, " + answer + ", " + status + ", 7, 2)"),
              std::string::npos)
        << journal;
    EXPECT_NE(journal.find("RecordItemAction(31, " + what + ", Win32:Evil, 131072, 7, 2, " + status + ", " + answer +
                           ", (null), -2, 4)"),
              std::string::npos)
        << journal;
  }
}

// The false result tells the caller that nothing was attempted. The journal must stay empty, so a
// skipped item leaves no session update and no action record either. An unknown action word is
// treated like "nothing" instead of being reported as a failure.
TEST_F(ScanResultsTest, SkippedItemsMakeNoCall) {
  const struct {
    const char* what;
    const char16_t* action;
    bool actionable;
    bool inMemory;
  } rows[] = {
      {"nothing", u"nothing", true, false},
      {"acted on already", u"fix", false, false},
      {"in memory", u"fix", true, true},
      {"an unknown word", u"burn", true, false},
  };
  for (const auto& row : rows) {
    CScanResultEntry item;
    item.texts[kObjectCell] = u"C:\\a.exe";
    item.action = row.action;
    item.actionable = row.actionable;
    item.inMemory = row.inMemory;
    engine_.ClearJournal();
    ScanResultsSummary recorded;
    ItemActionChanges changes;
    EXPECT_FALSE(ApplyItemAction(*app_.core, *app_.log, kSession, item, 1, recorded, changes)) << row.what;
    EXPECT_EQ(engine_.Journal(), "") << row.what;
  }
}

TEST_F(ScanResultsTest, AnApplyWhoseCallsAllFailLeavesTheButtonEnabledAndEveryRowFailed) {
  // Records are separated by bars and their fields by semicolons, with the object fifth and the
  // detection name sixth.
  SetItems(kSession, u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\b.exe;Win32:Evil");
  ScriptItem(u"C:\\a.exe", u"5;0");
  ScriptItem(u"C:\\b.exe", u"5;0");
  OpenResults(u"31");
  engine_.ClearJournal();
  ApplyAndWait();
  // The worker has finished by now, but its row updates are still queued for the user-interface
  // thread and the window has had no end notice, so the page must still show the work as running.
  EXPECT_EQ(Attribute("#results", "status"), u"working");
  EXPECT_FALSE(ApplyEnabled());
  EXPECT_NE(Attribute("#for_all", "disabled"), u"<absent>");
  // The queued outcomes go into the rows before the end notice, because the state of the button
  // afterwards depends on which rows still wait for an action.
  RunGuiTasks();
  EndApply(window_);
  EXPECT_EQ(Attribute("#results", "status"), u"ready");
  EXPECT_TRUE(ApplyEnabled());
  EXPECT_EQ(Attribute("#for_all", "disabled"), u"<absent>");
  EXPECT_EQ(Find("#scan_results").find_first("tr[working]").is_valid(), false);
  for (int row = 0; row < 2; ++row) {
    // The 1 is the action cell's "act" attribute and means that the row can be tried again; a row
    // that succeeded shows 0. The answer 5 appears as eight hexadecimal digits in the result cell.
    EXPECT_NE(Row(row).find(u"Fix (1)|"), std::u16string::npos) << crt::Utf16ToUtf8(Row(row));
    EXPECT_NE(Row(row).find(u"(error 0x00000005). (err)"), std::u16string::npos) << crt::Utf16ToUtf8(Row(row));
  }
  // One broadcast ends the whole apply, however many rows it had and although both of them failed.
  EXPECT_EQ(app_.Broadcasts(), std::vector<int>{42});
  EXPECT_EQ(CallCount("BeginItemActions"), 1u);
  EXPECT_EQ(CallCount("EndItemActions"), 1u);
  EXPECT_EQ(CallCount("FixItem"), 2u);
}

TEST_F(ScanResultsTest, AnApplyCallsTheEngineOnlyForRowsToActOnAndFollowsEachWithTheLogAndTheRecord) {
  // Only b.exe is left to act on: a.exe is set to "nothing" below, c.exe comes with 33554432,
  // which is 0x02000000, the top byte a deletion leaves, and the last object is in memory.
  SetItems(kSession,
           u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\b.exe;Rootkit:Hide|1;0;33554432;0;C:\\c.exe;Win32:Old|"
           u"0;0;0;0;*PROCESS:42;Win32:Mem");
  OpenResults(u"31");
  // Child 0 of the table is the header, so child 1 is the row of a.exe. The popup must be opened
  // from that row first, since the chosen option goes to the row whose button opened it.
  ASSERT_TRUE(Behavior().OnCommand(u"popup", Results(), Find("#scan_results").child(1).find_first("[name=popup]")));
  ASSERT_TRUE(Behavior().OnCommand(u"set_action", Results(), Find("#actions_popup li[val=nothing]")));
  engine_.ClearJournal();
  ApplyAndWait();
  RunGuiTasks();
  EndApply(window_);
  const std::string journal = engine_.Journal();
  EXPECT_EQ(CallCount("FixItem"), 0u) << journal;
  EXPECT_EQ(CallCount("DeleteItem"), 1u) << journal;
  EXPECT_EQ(CallCount("UpdateSessionItem"), 1u);
  EXPECT_EQ(CallCount("RecordItemAction"), 1u);
  const size_t begin = journal.find("BeginItemActions");
  const size_t action = journal.find("DeleteItem(31, C:\\b.exe");
  const size_t update = journal.find("UpdateSessionItem(31, C:\\b.exe");
  const size_t record = journal.find("RecordItemAction(31, C:\\b.exe");
  const size_t end = journal.find("EndItemActions");
  EXPECT_LT(begin, action);
  EXPECT_LT(action, update);
  EXPECT_LT(update, record);
  EXPECT_LT(record, end);
  // A missing call gives npos, the largest value, which fails the next comparison as its left
  // side. Only the last position has no such comparison, so it needs this check.
  EXPECT_NE(end, std::string::npos);
  EXPECT_EQ(Row(0), u"C:\\a.exe|Archive member|Infection: Win32:Evil|Do nothing (1)| ()");
  EXPECT_EQ(Row(1), u"C:\\b.exe|Archive member|Infection: Rootkit:Hide|Delete (0)|Done (ok)");
  EXPECT_FALSE(ApplyEnabled()) << "the one row left waits for nothing";
}

TEST_F(ScanResultsTest, EveryOutcomeLandsOnItsOwnRowThoughTheListWasSortedDuringTheApply) {
  SetItems(kSession, u"1;0;0;0;C:\\z.exe;Win32:Evil|1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\m.exe;Win32:Evil");
  ScriptItem(u"C:\\a.exe", u"5;0");
  OpenResults(u"31");
  ApplyAndWait();
  const htmlayout::dom::element table = Find("#scan_results");
  // The click falls between the end of the worker and the queued updates. The order z, a, m
  // becomes a, m, z, so an update that went by the old position 1 would put the error of a.exe on
  // m.exe.
  Behavior().OnHeaderClick(table, table.child(0).child(0));
  EXPECT_NE(Row(0).find(u"C:\\a.exe|"), std::u16string::npos) << "sorted before the updates arrive";
  RunGuiTasks();
  EndApply(window_);
  EXPECT_NE(Row(0).find(u"C:\\a.exe|"), std::u16string::npos);
  EXPECT_NE(Row(0).find(u"(err)"), std::u16string::npos) << crt::Utf16ToUtf8(Row(0));
  EXPECT_EQ(Row(1), u"C:\\m.exe|Archive member|Infection: Win32:Evil|Fix (0)|Done (ok)");
  EXPECT_EQ(Row(2), u"C:\\z.exe|Archive member|Infection: Win32:Evil|Fix (0)|Done (ok)");
  EXPECT_TRUE(ApplyEnabled()) << "the failed row still waits";
}

TEST_F(ScanResultsTest, ClosingThePageDuringAnApplyLetsTheEngineFinishAndTouchesNoRow) {
  SetItems(kSession, u"1;0;0;0;C:\\a.exe;Win32:Evil|1;0;0;0;C:\\b.exe;Win32:Evil|1;0;0;0;C:\\c.exe;Win32:Evil");
  OpenResults(u"31");
  engine_.ClearJournal();
  ASSERT_TRUE(Behavior().OnCommand(u"apply_actions", Results(), Find("#apply_actions")));
  // Replacing the document removes the results element while the worker may still be running,
  // which is why this test doesn't use ApplyAndWait before closing.
  window_.SetHtmlText("<html><body><div id='other'>closed</div></body></html>");
  ASSERT_EQ(window_.AttachHtml(u"", nullptr, true, owner_), 0u);
  app_.WaitForApplyEnds(1);
  // Updates queued for the closed page run here. They must not reach the page object, and the
  // shared state stays valid because the tasks hold references to it.
  RunGuiTasks();
  EXPECT_EQ(CallCount("FixItem"), 3u);
  EXPECT_EQ(CallCount("UpdateSessionItem"), 3u);
  EXPECT_EQ(CallCount("EndItemActions"), 1u);
  EXPECT_EQ(Text("#other"), u"closed");
}

TEST_F(ScanResultsTest, TheEndOfOneApplyEndsTheWorkInEveryResultsPage) {
  SetItems(kSession, u"1;0;0;0;C:\\a.exe;Win32:Evil");
  SetItems(kSession + 1, u"1;0;0;0;C:\\b.exe;Win32:Evil");
  ZmHtm_Base second;
  OpenResultsIn(second, u"32", u"", u"");
  // Behavior() returns the newest object, so this reference has to be taken before the next page
  // is opened.
  ZmBehav_ScanResults& secondPage = Behavior();
  OpenResults(u"31");
  ASSERT_TRUE(secondPage.OnCommand(u"apply_actions", pagetest::FindIn(second, "#results"),
                                   pagetest::FindIn(second, "#apply_actions")));
  ApplyAndWait();
  // The wait inside ApplyAndWait can be satisfied by the other page's broadcast, so both ends are
  // awaited here before the states are compared.
  app_.WaitForApplyEnds(2);
  EXPECT_EQ(pagetest::AttributeOf(pagetest::FindIn(second, "#results"), "status"), u"working");
  RunGuiTasks();
  EndApply(window_);
  EndApply(second);
  EXPECT_EQ(Attribute("#results", "status"), u"ready");
  EXPECT_EQ(pagetest::AttributeOf(pagetest::FindIn(second, "#results"), "status"), u"ready");
  // The fixture destroys only its own window.
  DestroyWindow(second.GetHwnd());
}

// Closing the page after an apply of a rootkit's deletion, with the offers the engine asked for.
TEST_F(ScanResultsTest, ClosingOffersARescueDiscOrABootTimeScanOrAsksForARestart) {
  const struct {
    const char* what;
    // With 3 both offers are asked for and only the rescue disc is made; with 1 it is the
    // boot-time scan. An offer takes the place of the restart question, which comes up only when
    // no offer is made.
    int32_t offerFlags;
    const char16_t* firstParameter;
    int32_t askReboot;  // -1: not set
    bool questionOpen;
    bool restartNow;
    std::vector<std::u16string> commands;
    std::vector<int32_t> reminders;
    bool rebooted;
  } rows[] = {
      {"both offers", 3, u"", 1, false, false, {u"app:offer_rescuedisk"}, {}, false},
      {"the boot-time scan", 1, u"", 1, false, false, {u"app:offer_boottime_scan"}, {}, false},
      {"no offers asked for", 3, u"dont_offer_boottime_scan", 1, false, false, {}, {16}, false},
      {"restart now", 0, u"", 1, false, true, {}, {16}, true},
      {"a question is open", 0, u"", 1, true, true, {}, {}, false},
      {"the engine does not ask", 0, u"", 0, false, true, {}, {}, false},
      {"the setting cannot be read", 0, u"", -1, false, true, {}, {}, false},
  };
  int32_t session = kSession;
  for (const auto& row : rows) {
    // A new session number, 32 to 38, gives the row a threat that no earlier row has acted on.
    ++session;
    SetItems(session, u"0;0;0;0;C:\\r.sys;Rootkit:Hide");
    SetEngineState(u"ItemActionFlags", row.offerFlags);
    if (row.askReboot >= 0) {
      ASSERT_EQ(app_.core->SetPropertyInt(u"zemrocfg://zemro5/iZMS/AskReboot", row.askReboot), 0u);
    } else {
      // The 0 stored by the row before is still there, so an unreadable setting has to be
      // simulated by making the read fail.
      InjectFailure("GetPropertyInt", 2);
    }
    app_.rebootQuestionOpen = row.questionOpen;
    app_.restartNow = row.restartNow;
    app_.reminders.clear();
    suite::util::ResetUtil();
    OpenResults(crt::Utf8ToUtf16(std::to_string(session)), row.firstParameter);
    ApplyAndWait();
    RunGuiTasks();
    // The recorded commands are not cleared between rows, so only those added after this count
    // belong to the closing.
    const size_t commandsBefore = app_.Calls(u"runCommand").size();
    window_.SetHtmlText("<html><body></body></html>");
    // The offer or question is made while the old document is being replaced, so its traces can be
    // checked as soon as this call returns.
    ASSERT_EQ(window_.AttachHtml(u"", nullptr, true, owner_), 0u);
    const std::vector<std::u16string> calls = app_.Calls(u"runCommand");
    EXPECT_EQ(std::vector<std::u16string>(calls.begin() + static_cast<ptrdiff_t>(commandsBefore), calls.end()),
              row.commands)
        << row.what;
    EXPECT_EQ(app_.reminders, row.reminders) << row.what;
    const std::vector<std::string> util = suite::util::RecordedUtilCalls();
    EXPECT_EQ(std::find_if(util.begin(), util.end(),
                           [](const std::string& call) { return call.starts_with("RebootSystem(2)"); }) != util.end(),
              row.rebooted)
        << row.what;
    // A mark that was already set belongs to another open question and must survive the closing.
    EXPECT_EQ(app_.rebootQuestionOpen, row.questionOpen) << row.what << ": the mark is cleared again";
  }
}

}  // namespace
