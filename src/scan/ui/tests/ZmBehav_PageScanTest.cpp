// The scan page in an HTML window over the simulated engine, with the program's own page pool and English texts,
// and a host that records the dialogs the page runs and answers them as each test says.

#include "scan/ui/ZmBehav_PageScan.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/resources/ZmHtm_File.h"
#include "pages/testing/GateAnsweringApp.h"
#include "pages/testing/PageTest.h"
#include "scan/ScanTasks.h"
#include "scan/ui/ScanPageHost.h"
#include "scan/ui/ScanTaskRequests.h"
#include "scan/ui/tests/RecordingPageHost.h"
#include "suite/util/UtilControl.h"
#include "win32/Recorders.h"

namespace {

using scantest::RecordingPageHost;

// Each test begins with these two tasks in the simulated engine. kTask is listed first and is also
// the stored default, so it is the task the box shows unless a test changes that.
constexpr char16_t kTask[] = u"{00000000-0000-4000-8000-000000000001}";
constexpr char16_t kOtherTask[] = u"{00000000-0000-4000-8000-000000000002}";
// The style attaches the behaviour by name when a window loads this markup. The tests read the
// drop-down from the combo slot and the banner's visibility after a verdict, so those ids must
// stay as the page looks them up.
constexpr char kPage[] =
    "<div id='page_scan' style='behavior: ZmBehav_PageScan'><div id='scan_combo_slot'></div>"
    "<div id='scan_page_banner'></div><div id='s_boxes_ctnr'></div></div>";

// Tests drive the behaviour directly through page_ and then check three records: the engine's
// journal, the host's recorded dialogs and refreshes, and the attributes on the page.
// SeenActiveTasks() and the suite utility state are not members, so they outlive a test and are
// reset at both ends of the fixture.
class ZmBehav_PageScanTest : public pagetest::PageTest<pagetest::GateAnsweringApp> {
 protected:
  ZmBehav_PageScanTest() {
    const std::filesystem::path packed(ZM_PACKED_PROGRAM_FOLDER);
    UseEnglish(packed);
    // The module is loaded below by its bare name, so the copy has to be in the program folder
    // first.
    std::filesystem::copy_file(packed / "CommonRes.dll", prefix_.ProgramFolder() / "CommonRes.dll");
    htmlui::ResourceModules().common.Load(u"CommonRes.dll");
    ConnectEngine(pagetest::kLog);
    OpenEngineControl();
    // The core and the log are handed on only after ConnectEngine() has run, and both the app and
    // the host must point at the same engine the tests inspect.
    app_.engineCore = app_.core;
    host_.core = app_.core;
    host_.log = app_.log;
    host_.pool.LoadPool();
    auto behavior = std::make_unique<ZmBehav_PageScan>(app_, host_);
    // The raw pointer is taken before the move, because the app owns the behaviour afterwards.
    page_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    suite::util::ResetUtil();
    SeenActiveTasks().clear();
    SetTasks(std::u16string(kTask) + u";" + kOtherTask);
    // The second field is the percent a started scan reports. At 40 the scan stays running, so a
    // test can pause, stop or refresh it; tests that need a finished scan store 100 instead.
    SetText(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:1;40;C:\\Windows\\notepad.exe");
    SetLabel(kTask, u"Full scan");
    SetLabel(kOtherTask, u"Other scan");
    SetDefault(kTask);
  }
  // The window is destroyed here, in the derived destructor, while host_ is still alive. Members
  // of this class go before those of the base, so leaving it to the base would let the page detach
  // after its host is gone.
  ~ZmBehav_PageScanTest() override {
    DestroyWindow(window_.GetHwnd());
    htmlui::ResourceModules().common.Free();
    SeenActiveTasks().clear();
    suite::util::ResetUtil();
  }

  IZemroCore& core() const { return engine_.Core(); }
  // A failed ASSERT in a helper returns from the helper only. The test is marked as failed but
  // runs on, which is why the address is added to the message.
  void SetText(const std::u16string& url, const std::u16string& text) const {
    ASSERT_EQ(core().SetPropertyString(url.c_str(), text.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  void SetTasks(const std::u16string& tasks) const { SetText(u"zemrocfg://enginesim/State/ScanTasks", tasks); }
  void SetLabel(const char16_t* task, const char16_t* label) const {
    ASSERT_EQ(core().SetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/Label", label), 0u);
  }
  void SetDefault(const std::u16string& task) const {
    ASSERT_EQ(core().SetUIString(u"default_scan", task.c_str()), 0u);
  }
  std::u16string DefaultScan() const { return GetDefaultScan(core()); }
  HELEMENT PageElement() const { return Find("#page_scan"); }
  // Sends a command word as if it came from inside the default scan's box, with the caption's
  // first child as the source. A page without a valid caption uses the page element itself. The
  // result says whether the page took the command, not whether the action succeeded.
  bool Command(const char16_t* word) {
    const htmlayout::dom::element caption = Find("caption[default_scan]");
    const HELEMENT source = caption.is_valid() ? static_cast<HELEMENT>(caption.child(0)) : PageElement();
    return page_->OnCommand(word, PageElement(), source);
  }
  // One tick of the page's refresh.
  void Refresh() {
    // The event goes straight to the handler, so a refresh happens without moving the clock or
    // needing a running timer.
    BEHAVIOR_EVENT_PARAMS tick{};
    tick.cmd = ZmBehav_PageScan::kRefreshEvent;
    tick.heTarget = PageElement();
    page_->handle_event(PageElement(), tick);
  }
  // This is a plain substring search over everything since the last ClearJournal(). The opening
  // bracket in a search text matters: "StartTask(" does not match a recorded "StartTaskOnAreas(",
  // and leaving out the arguments matches a call for any task.
  bool Journaled(const std::string& call) const { return engine_.Journal().find(call) != std::string::npos; }
  int32_t LastSession() const { return app_.log->GetLastSessionId(0); }

  RecordingPageHost host_;
  // Not owned; valid as long as the app keeps the behaviour.
  ZmBehav_PageScan* page_ = nullptr;
};

// The last row names an identifier that is not in the engine's task list, and it must add nothing.
// The boot-time row is no listed task either, yet gets its text because its kind says so. A
// label's markup characters must come out escaped, or a user's own name could break the list.
TEST_F(ZmBehav_PageScanTest, AnOptionIsTheTasksIdentifierAndLabelAsMarkup) {
  SetLabel(kOtherTask, u"<Mine> & \"his\"");
  struct Row {
    const char16_t* task;
    bool selected;
    SpecialTaskKind kind;
    std::u16string option;
  };
  const Row rows[] = {
      {kTask, true, kOtherTaskKind, u"<option value=\"" + std::u16string(kTask) + u"\" selected>Full scan</option>\n"},
      {kTask, false, kOtherTaskKind, u"<option value=\"" + std::u16string(kTask) + u"\" >Full scan</option>\n"},
      {kOtherTask, false, kOtherTaskKind,
       u"<option value=\"" + std::u16string(kOtherTask) + u"\" >&lt;Mine&gt; &amp; &quot;his&quot;</option>\n"},
      {u"boottime", true, kBootTimeTaskKind, u"<option value=\"boottime\" selected>Boot-time scan</option>\n"},
      {u"{00000000-0000-4000-8000-00000000000F}", false, kOtherTaskKind, u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << &row - rows);
    // Starting with text in the string shows that the option is appended and that what was there
    // is kept.
    std::u16string options = u"before\n";
    AddTaskOption(core(), row.task, row.selected, row.kind, options);
    EXPECT_EQ(options, u"before\n" + row.option);
  }
}

// kTask is listed before kFirstDefaultScanTaskId on purpose: the new default must be picked by its
// identifier, not by its place in the list. Two tasks give three options, as the boot-time entry
// is added after them.
TEST_F(ZmBehav_PageScanTest, WithoutAStoredDefaultTheFirstDefaultTaskBecomesItAndBootTimeComesLast) {
  SetTasks(std::u16string(kTask) + u";" + kFirstDefaultScanTaskId);
  SetLabel(kFirstDefaultScanTaskId, u"Quick");
  SetDefault(u"");
  Show(kPage);
  EXPECT_EQ(DefaultScan(), kFirstDefaultScanTaskId);
  const htmlayout::dom::element dropDown = Find("#scan_combo_slot > widget#scans_comobobox");
  ASSERT_TRUE(dropDown.is_valid());
  const std::vector<htmlayout::dom::element> options = dropDown.find_all("option");
  ASSERT_EQ(options.size(), 3u);
  EXPECT_EQ(pagetest::AttributeOf(options[0], "value"), kTask);
  EXPECT_EQ(pagetest::AttributeOf(options[1], "value"), kFirstDefaultScanTaskId);
  // A missing attribute reads as "<absent>", while one written without a value, as in the option
  // markup, is still present. Hence the check is for presence and not for a certain value.
  EXPECT_NE(pagetest::AttributeOf(options[1], "selected"), u"<absent>");
  EXPECT_EQ(pagetest::AttributeOf(options[2], "value"), u"boottime");
  EXPECT_EQ(Attribute("caption[default_scan]", "taskID"), kFirstDefaultScanTaskId);
}

// The task to stop is the old default, which the page has to know before it stores the new one.
// The journal is cleared after the setup, so the stop found in it can only come from the change of
// selection.
TEST_F(ZmBehav_PageScanTest, ChoosingAnotherDefaultWhilePausedStopsThePausedTaskFirst) {
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  ASSERT_EQ(core().PauseTask(kTask, 0), 0u);
  Show(kPage);
  ASSERT_EQ(Attribute("#page_scan", "status"), u"paused");
  htmlayout::dom::element dropDown = Find("#scans_comobobox");
  // Setting the value and sending the event are two steps here: the control must already hold the
  // new choice when the handler runs.
  dropDown.set_value(json::value(std::u16string_view(kOtherTask)));
  engine_.ClearJournal();
  BEHAVIOR_EVENT_PARAMS changed{};
  changed.cmd = SELECT_SELECTION_CHANGED | HANDLED;
  changed.heTarget = dropDown;
  changed.reason = 1;
  EXPECT_TRUE(page_->handle_event(PageElement(), changed));
  EXPECT_TRUE(Journaled(std::string("StopTask(") + crt::Utf16ToUtf8(kTask)));
  EXPECT_EQ(host_.trackerRefreshes, 1);
  EXPECT_FALSE(SeenActiveTasks().contains(kTask));
  EXPECT_EQ(DefaultScan(), kOtherTask);
  EXPECT_EQ(Attribute("caption[default_scan]", "taskID"), kOtherTask);
}

// The stored areas end in Interactive, so a start has to ask the host for a folder first and then
// run on that folder instead of the task's own areas. Whichever way it ends, the command counts as
// handled.
TEST_F(ZmBehav_PageScanTest, AnInteractiveStartAsksForAFolder) {
  ASSERT_EQ(
      core().SetTaskPropertyString(kTask, u"zemrocfg://zemro5/***TaskGUID***/ScanAreas", u"\"C:\\A;B\";Interactive"),
      0u);
  struct Row {
    const char* what;
    std::optional<std::u16string> folder;
    bool detach;
    bool started;
  };
  const Row rows[] = {
      {"cancelled", std::nullopt, false, false},
      {"page gone meanwhile", u"C:\\Data", true, false},
      {"folder chosen", u"C:\\Data", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SeenActiveTasks().clear();
    Show(kPage);
    engine_.ClearJournal();
    host_.folder = row.folder;
    // The host runs this while it is being asked for the folder, so showing another page here
    // removes the scan page in the middle of the command.
    host_.duringFolderChoice = row.detach ? std::function<void()>([this] { Show("<div></div>"); }) : nullptr;
    host_.trackerRefreshes = 0;
    // The host's count runs on over the rows, so each row compares with the value it began with.
    const int choices = host_.folderChoices;
    EXPECT_TRUE(Command(u"start"));
    EXPECT_EQ(host_.folderChoices, choices + 1);
    EXPECT_EQ(Journaled("StartTaskOnAreas("), row.started);
    EXPECT_EQ(Journaled("AddToCounter(Scans, 1)"), row.started);
    // Even with a folder the plain start must not be used, as that would not pass the chosen
    // folder on.
    EXPECT_FALSE(Journaled("StartTask("));
    EXPECT_EQ(SeenActiveTasks().contains(kTask), row.started);
    EXPECT_EQ(host_.trackerRefreshes, row.started ? 1 : 0);
    if (row.started) {
      EXPECT_TRUE(Journaled("ConvertScanAreas(C:\\Data"));
      EXPECT_EQ(Attribute("caption[default_scan]", "status"), u"running");
      EXPECT_TRUE(page_->IsRefreshTimerRunning(PageElement()));
      EXPECT_EQ(page_->BoxOf(PageElement())->Session(), LastSession());
    }
    // The result is not checked because two of the three rows have started nothing that could be
    // stopped.
    core().StopTask(kTask, 0);
  }
}

// The command is still reported as handled when the engine refuses it. What must not happen is a
// half-started state: the box stays ready, no timer runs and the tracker is not told.
TEST_F(ZmBehav_PageScanTest, ARefusedStartShowsTheEnginesErrorAndLeavesTheBox) {
  Show(kPage);
  InjectFailure("StartTask", 5);
  EXPECT_TRUE(Command(u"start"));
  EXPECT_EQ(host_.errors, std::vector<std::u16string>{FormatEngineError(app_.Util(), 5)});
  EXPECT_EQ(Attribute("caption[default_scan]", "status"), u"ready");
  EXPECT_FALSE(page_->IsRefreshTimerRunning(PageElement()));
  EXPECT_EQ(host_.trackerRefreshes, 0);
}

// Scheduling comes before the question, so answering no leaves the scan scheduled for the next
// restart and only the reboot is left out.
TEST_F(ZmBehav_PageScanTest, TheBootTimeStartSchedulesAndAsksToRestart) {
  SetDefault(u"boottime");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    // The row before leaves its schedule behind, and the box must start unchecked for the check
    // after the command to mean anything.
    ASSERT_EQ(core().ScheduleBootTimeScan(FALSE), 0u);
    suite::util::ResetUtil();
    host_.yes = yes;
    Show(kPage);
    EXPECT_FALSE(Find("#schedule_now").get_value().get(false));
    EXPECT_TRUE(Command(u"start"));
    EXPECT_NE(core().IsBootTimeScanScheduled(), 0u) << "kept whatever the answer";
    EXPECT_TRUE(Find("#schedule_now").get_state(STATE_CHECKED));
    EXPECT_EQ(host_.questions.back(), htmlui::LanguageString(61320));
    const std::vector<std::string> calls = suite::util::RecordedUtilCalls();
    // The recorded text holds the call, its argument and its result, so it has to match in full.
    // It must be there for yes and missing for no.
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "RebootSystem(2) -> 0") != calls.end(), yes);
  }
  // The schedule left by the last row is still in the engine, so a freshly shown page has to read
  // it from there.
  Show(kPage);
  EXPECT_TRUE(Find("#schedule_now").get_value().get(false)) << "the box shows the schedule";
}

// Each row leaves one obstacle only. For a guest the password is switched off, so the guest check
// alone must refuse; otherwise the password is on and the prompt is answered with no.
TEST_F(ZmBehav_PageScanTest, ARefusedCheckMakesNoEngineCall) {
  struct Row {
    const char* what;
    const char16_t* command;
    bool guest;
  };
  const Row rows[] = {
      {"stop by a guest", u"stop", true},
      {"pause by a guest", u"pause_resume", true},
      {"stop without the password", u"stop", false},
      {"pause without the password", u"pause_resume", false},
  };
  // The scan has to be running, or stop and pause would have nothing to do and the missing calls
  // would prove nothing.
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    suite::util::SetGuest(row.guest);
    ASSERT_EQ(core().SetPropertyString(u"zemrocfg://zemro5/Common/Password", u"secret"), 0u);
    ASSERT_EQ(core().SetPropertyInt(u"zemrocfg://zemro5/Common/PasswordEnabled", row.guest ? 0 : 1), 0u);
    ASSERT_EQ(core().SetPropertyInt(u"zemrocfg://zemro5/Common/PasswordScan", 1), 0u);
    app_.promptVerb = u"no";
    Show(kPage);
    engine_.ClearJournal();
    host_.trackerRefreshes = 0;
    EXPECT_TRUE(Command(row.command));
    EXPECT_FALSE(Journaled("StopTask("));
    EXPECT_FALSE(Journaled("PauseTask("));
    EXPECT_FALSE(Journaled("ResumeTask("));
    EXPECT_EQ(host_.trackerRefreshes, 0);
  }
}

// One command word does both: it pauses a running scan and resumes a paused one. The tick between
// the two brings the paused state onto the page before the word is sent again, and each of the two
// calls refreshes the tracker once.
TEST_F(ZmBehav_PageScanTest, PauseAndResumeFollowThePage) {
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  Show(kPage);
  EXPECT_TRUE(Command(u"pause_resume"));
  EXPECT_TRUE(Journaled(std::string("PauseTask(") + crt::Utf16ToUtf8(kTask)));
  Refresh();
  EXPECT_EQ(Attribute("#page_scan", "status"), u"paused");
  EXPECT_TRUE(Command(u"pause_resume"));
  EXPECT_TRUE(Journaled(std::string("ResumeTask(") + crt::Utf16ToUtf8(kTask)));
  EXPECT_TRUE(page_->IsRefreshTimerRunning(PageElement()));
  EXPECT_EQ(host_.trackerRefreshes, 2);
}

// The task is created before its settings dialog opens, since the dialog text already carries its
// identifier. Cancelling therefore has to delete it again and leave the default alone, while
// saving keeps it and makes it the default.
TEST_F(ZmBehav_PageScanTest, ANewScanIsDeletedWhenCancelledAndReportedWhenSavedWithItsSchedule) {
  Show(kPage);
  host_.settingsAnswer = 2;
  EXPECT_TRUE(Command(u"new"));
  ASSERT_EQ(host_.dialogs.size(), 1u);
  // Cuts the new task's identifier out of the recorded dialog. "settings_scan|" is 14 characters
  // long, and an identifier is 38: 32 digits, 4 hyphens and 2 braces.
  const std::u16string cancelled = host_.dialogs[0].substr(host_.dialogs[0].find(u"settings_scan|") + 14, 38);
  EXPECT_EQ(host_.dialogs[0],
            u"settings_task|custom_scan|settings_scan|" + cancelled + u"|IDR_HTM_DIALOG_SETTINGS_TASK");
  EXPECT_TRUE(Journaled("DeleteTask(" + crt::Utf16ToUtf8(cancelled)));
  EXPECT_EQ(DefaultScan(), kTask);

  host_.settingsAnswer = 1;
  // Stands in for the user turning the schedule on while the dialog is open. The dialog's
  // secondText is the identifier of the task being set up.
  host_.duringSettings = [this](const ScanSettingsDialog& dialog) {
    ASSERT_EQ(
        core().SetTaskPropertyInt(dialog.secondText.c_str(), u"zemrocfg://zemro5/***TaskGUID***/SchedulerEnabled", 1),
        0u);
  };
  // Without this the deletion from the cancelled round would still be in the journal and break the
  // check below that nothing was deleted.
  engine_.ClearJournal();
  EXPECT_TRUE(Command(u"new"));
  const std::u16string saved = host_.dialogs.back().substr(host_.dialogs.back().find(u"settings_scan|") + 14, 38);
  EXPECT_FALSE(Journaled("DeleteTask("));
  EXPECT_TRUE(Journaled("ReportFeatureUsage(2"));
  EXPECT_TRUE(Journaled("SignalEvent(0x40026, 1)"));
  EXPECT_EQ(DefaultScan(), saved);
  char16_t label[64] = {};
  core().GetTaskPropertyString(saved.c_str(), u"zemrocfg://zemro5/***TaskGUID***/Label", label, 64);
  EXPECT_EQ(std::u16string(label), htmlui::LanguageString(407));
}

// Checks the new default in two places, as the value stored in the engine and as the task shown in
// the box, because a page that updated only one of them would disagree with itself at the next
// start.
TEST_F(ZmBehav_PageScanTest, DeletingTheDefaultWithoutAQuickScanLetsTheListingChooseTheFirstDefault) {
  SetTasks(std::u16string(kTask) + u";" + kFirstDefaultScanTaskId);
  SetLabel(kFirstDefaultScanTaskId, u"Quick");
  Show(kPage);
  ASSERT_EQ(Attribute("caption[default_scan]", "taskID"), kTask);
  EXPECT_TRUE(Command(u"delete_scan"));
  EXPECT_TRUE(Journaled(std::string("DeleteTask(") + crt::Utf16ToUtf8(kTask)));
  EXPECT_EQ(DefaultScan(), kFirstDefaultScanTaskId);
  EXPECT_EQ(Attribute("caption[default_scan]", "taskID"), kFirstDefaultScanTaskId);
}

// The first two rows open their results; each of the other three lacks one condition: a verdict
// worth showing, the setting, or an end after the page was attached.
TEST_F(ZmBehav_PageScanTest, ResultsOpenByThemselvesOnlyForAVerdictWithTheSettingOnAfterTheAttach) {
  SetText(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:5;100;");
  struct Row {
    const char* what;
    const char16_t* items;
    bool autoOpen;
    bool finishedBeforeTheAttach;
    bool opens;
    const char16_t* results;
  };
  const Row rows[] = {
      {"threats found", u"1;0;0;42;C:\\b.exe;Win32:Evil", true, false, true, u"vir_found"},
      {"only errors", u"3;5;0;0;C:\\a.sys;", true, false, true, u"error"},
      {"nothing found", u"", true, false, false, u"not_found"},
      {"setting off", u"1;0;0;42;C:\\b.exe;Win32:Evil", false, false, false, u"vir_found"},
      {"while attaching", u"1;0;0;42;C:\\b.exe;Win32:Evil", true, true, false, u"vir_found"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    host_.results.clear();
    host_.autoOpen = row.autoOpen;
    SeenActiveTasks().clear();
    // The run of the first listed task is the engine's session 1.
    SetText(u"zemrocfg://enginesim/SessionItems/1", row.items);
    if (row.finishedBeforeTheAttach) {
      ASSERT_EQ(core().StartTask(kTask, 0), 0u);
      // Marking the task as seen active makes this row differ from the first one only in when the
      // scan ended, so that alone must keep the results closed.
      SeenActiveTasks().insert(kTask);
      Show(kPage);
    } else {
      Show(kPage);
      // The run is over at once, and the page shows it as soon as it started it.
      EXPECT_TRUE(Command(u"start"));
    }
    // Opening the results puts the box back to ready; otherwise it stays at complete. The results
    // attribute keeps the verdict in both cases.
    EXPECT_EQ(Attribute("caption[default_scan]", "status"), row.opens ? u"ready" : u"complete");
    EXPECT_EQ(Attribute("caption[default_scan]", "results"), row.results);
    // The row holds a character pointer, so one side is turned into a string to compare the text
    // and not the addresses. The clean row gets a view name too, but expects no results and never
    // uses it.
    const std::u16string view = row.results == std::u16string(u"vir_found") ? u"show_vir_found" : u"show_err_found";
    EXPECT_EQ(host_.results,
              row.opens ? std::vector<std::u16string>{view + u"@" + crt::Utf8ToUtf16(std::to_string(LastSession()))}
                        : std::vector<std::u16string>{});
    EXPECT_EQ(Find("#scan_page_banner").get_style_attribute("visibility"),
              std::u16string(row.results == std::u16string(u"not_found") ? u"visible" : u"collapse"));
  }
}

// The attribute and the text show the true percent, and only the control is given a higher value.
// The fallback of 0 in get() makes a control without a value fail the check.
TEST_F(ZmBehav_PageScanTest, OnePercentShowsTwoOnTheProgressControl) {
  SetText(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:1;1;C:\\Windows\\notepad.exe");
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  Show(kPage);
  EXPECT_EQ(Attribute("caption[default_scan]", "percent"), u"1");
  EXPECT_EQ(Text("caption[default_scan] .percent"), u"1%");
  EXPECT_EQ(Find("caption[default_scan] progress").get_value().get(0), 2);
  EXPECT_TRUE(page_->IsRefreshTimerRunning(PageElement()));
}

// A single behaviour object serves both windows, so its boxes and timers have to be kept per page
// element. A box or timer shared between them would fail the checks after the second window is
// gone.
TEST_F(ZmBehav_PageScanTest, TwoPagesKeepTheirOwnBoxAndRefreshTimer) {
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  Show(kPage);
  ZmHtm_Base second;
  second.SetHtmlText(std::string("<html><body>") + kPage + "</body></html>");
  second.AttachHtml(u"", nullptr, true, owner_);
  const HELEMENT secondPage = pagetest::FindIn(second, "#page_scan");
  ASSERT_TRUE(page_->IsRefreshTimerRunning(PageElement()));
  ASSERT_TRUE(page_->IsRefreshTimerRunning(secondPage));
  EXPECT_NE(page_->BoxOf(PageElement()), page_->BoxOf(secondPage));
  // This window is not the fixture's, so the test ends it itself. The clock is moved on afterwards
  // to show that the remaining page still takes its tick.
  DestroyWindow(second.GetHwnd());
  EXPECT_TRUE(page_->IsRefreshTimerRunning(PageElement())) << "the other page's end leaves this one's timer";
  EXPECT_NE(page_->BoxOf(PageElement()), nullptr);
  clock_.Advance(ZmBehav_PageScan::kRefreshMilliseconds);
  win32::testing::DispatchPending();
  EXPECT_EQ(Attribute("caption[default_scan]", "status"), u"running");
}

}  // namespace
