// The scan tasks' helpers over the simulated engine: a task's kind, a session's verdict, a task's newest session,
// whether any scan runs, the scan page's listing rule, the default scan and paths as scan areas. Every engine
// enumeration they open is closed again.

#include "scan/ScanTasks.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "scan/EngineTransformString.h"
#include "scan/IsAnyScanRunning.h"
#include "suite/settings/Settings.h"

namespace {

// The order matters to the tests below: the middle task is given the sessions, and the third one
// reveals whether a walk went on past it.
constexpr const char16_t* kFirstTask = u"{00000000-0000-4000-8000-000000000001}";
constexpr const char16_t* kSecondTask = u"{00000000-0000-4000-8000-000000000002}";
constexpr const char16_t* kThirdTask = u"{00000000-0000-4000-8000-000000000003}";
// Only a starting point: the loop that uses it increments first, so the first row gets session 8.
constexpr int32_t kSession = 7;

// The first four rows pair a fixed identifier with an image that belongs to another kind, for
// example the screen saver task with "menu", and the identifier wins. With an ordinary identifier
// the image decides, and an unknown or null image gives kOtherTaskKind.
TEST(GetSpecialTaskKind, TheFixedIdentifiersDecideBeforeTheImage) {
  const struct {
    const char16_t* task;
    const char16_t* image;
    SpecialTaskKind kind;
  } rows[] = {
      {kScreenSaverScanTaskId, u"menu", kScreenSaverTaskKind},
      {kExplorerScanTaskId, u"folder", kExplorerTaskKind},
      {kFolderScanTaskId, u"boottime", kFolderTaskKind},
      {kBootTimeScanTaskId, u"screensaver", kBootTimeTaskKind},
      {kFirstTask, u"screensaver", kScreenSaverTaskKind},
      {kFirstTask, u"menu", kExplorerTaskKind},
      {kFirstTask, u"folder", kFolderTaskKind},
      {kFirstTask, u"boottime", kBootTimeTaskKind},
      {kFirstTask, u"quick", kOtherTaskKind},
      {kFirstTask, nullptr, kOtherTaskKind},
      {kBootTimePseudoTaskId, u"boottime", kBootTimeTaskKind},
      {kQuickScanTaskId, u"quick", kOtherTaskKind},
      // Another task, though it differs from the explorer scan's identifier only in letter case.
      {u"{2243a056-84b3-4327-8e46-5fe41f72ee91}", u"quick", kOtherTaskKind},
  };
  for (const auto& row : rows) {
    // The message narrows the identifier character by character, which works because these
    // identifiers are plain ASCII.
    EXPECT_EQ(GetSpecialTaskKind(row.task, row.image), row.kind)
        << std::string(row.task, row.task + std::char_traits<char16_t>::length(row.task));
  }
  EXPECT_FALSE(IsQuickScanTask(u"{93876f24-b4f5-4dbc-97b9-762cd8066719}"));
  EXPECT_TRUE(IsQuickScanTask(kQuickScanTaskId));
  EXPECT_FALSE(IsQuickScanTask(nullptr));
}

// Starts each test with three tasks and offers setters for the simulated engine's state. That
// state is kept as text in settings: tasks are separated by semicolons, while sessions and items
// are records separated by "|" with semicolons between their fields.
class ScanTasksTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    SetTasks(std::u16string(kFirstTask) + u";" + kSecondTask + u";" + kThirdTask);
  }

  // An ASSERT can only be used in a function returning void, and it leaves just that function:
  // after a failed store the calling test carries on with the failure recorded.
  static void Store(const std::u16string& url, const std::u16string& value) {
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), value.c_str()), 0u) << std::string(url.begin(), url.end());
  }
  static void SetTasks(const std::u16string& tasks) { Store(u"zemrocfg://enginesim/State/ScanTasks", tasks); }
  // Items are keyed by session number alone, so two rows using the same number would see each
  // other's items.
  static void SetItems(int32_t session, const std::u16string& items) {
    Store(u"zemrocfg://enginesim/SessionItems/" + crt::Utf8ToUtf16(std::to_string(session)), items);
  }
  static void SetSessions(const char16_t* task, const std::u16string& sessions) {
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + task, sessions);
  }

  IZemroCore& core() { return *engine_.core(); }
  IZemroLog& log() { return *engine_.log(); }

  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

// A single detection outweighs the errors around it. A session that cannot be opened counts as one
// with only errors, not as one where nothing was found, so an unreadable result is not shown as a
// good one.
TEST_F(ScanTasksTest, TheVerdictOfASessionComesFromItsItems) {
  const struct {
    const char* what;
    const char16_t* items;  // null: the session is unknown
    const char* failing;
    SessionVerdict verdict;
  } rows[] = {
      {"no items", u"", nullptr, kSessionNothingFound},
      {"one detection among errors", u"3;5;0;0;C:\\a.sys;|1;0;0;42;C:\\b.exe;Win32:Evil|3;5;0;0;C:\\c.sys;", nullptr,
       kSessionDetectionsFound},
      {"only errors", u"3;5;0;0;C:\\a.sys;|3;32;0;0;C:\\c.sys;", nullptr, kSessionOnlyErrorsFound},
      {"an unknown session", nullptr, nullptr, kSessionOnlyErrorsFound},
      {"a failing open", u"1;0;0;0;C:\\b.exe;Win32:Evil", "FindFirstSessionItem", kSessionOnlyErrorsFound},
  };
  int32_t session = kSession;
  for (const auto& row : rows) {
    // A fresh number per row keeps earlier items out of the result. The rows get 8 to 12, so the
    // unknown session is 11, for which nothing was stored.
    ++session;
    if (row.items != nullptr) {
      SetItems(session, row.items);
    }
    if (row.failing != nullptr) {
      InjectFailure(row.failing, 5);
    }
    EXPECT_EQ(GetSessionVerdict(log(), session), row.verdict) << row.what;
    // Checked for each row, so the handle must be closed after a detection, after an ordinary end
    // and after a failed open alike.
    EXPECT_EQ(OpenEnumerations(), 0u) << row.what;
  }
  // Session 9 is the second row, the one with the detection, because the first row used 8.
  EXPECT_NE(Journal().find("FindFirstSessionItem(9, 32780, 64) -> 0"), std::string::npos)
      << "the buffers' sizes in characters";
}

TEST_F(ScanTasksTest, TheLastTaskSessionIsTheLastOneFilled) {
  // Two sessions are stored, 11 and then 12. The helper runs through the enumeration to its end
  // and keeps the last number it received, giving 12; if nothing was received the answer is 0.
  SetSessions(kFirstTask, u"11;5;100;0;|12;4;40;3;C:\\Windows");
  EXPECT_EQ(GetLastTaskSession(log(), kFirstTask, 38), 12);
  EXPECT_EQ(GetLastTaskSession(log(), kSecondTask, 38), 0) << "a task without sessions";
  // This identifier is not in the list SetUp stored, unlike the second task, which is listed but
  // has no sessions. Both give 0, so callers cannot tell the cases apart.
  EXPECT_EQ(GetLastTaskSession(log(), u"{00000000-0000-4000-8000-0000000000FF}", 38), 0) << "an unknown task";
  InjectFailure("FindFirstTaskSession", 5);
  EXPECT_EQ(GetLastTaskSession(log(), kFirstTask, 38), 0) << "a failed first call";
  EXPECT_EQ(OpenEnumerations(), 0u);
  EXPECT_NE(Journal().find("FindFirstTaskSession({00000000-0000-4000-8000-000000000001}, 38) -> 0"), std::string::npos);
}

// States 1, 2 and 3 count as active; 0, 4 and 5 do not. The state under test sits in the second
// task's session 22, while session 21 is finished, so the walk has to get past an idle first task
// and a finished session.
TEST_F(ScanTasksTest, AnyScanRunsFromTheFirstTaskWithAnActiveSession) {
  const struct {
    int32_t state;
    bool running;
  } rows[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}};
  for (const auto& row : rows) {
    SetSessions(kSecondTask, u"21;5;100;0;|22;" + crt::Utf8ToUtf16(std::to_string(row.state)) + u";50;0;");
    // Without this, a lookup of the third task in the preceding row, where state 0 made the walk
    // go on, would still be in the journal and spoil the check for state 1.
    ClearJournal();
    EXPECT_EQ(IsAnyScanRunning(core(), log()), row.running) << row.state;
    // The comparison works both ways. For a running row the third task must not have been asked;
    // for an idle row it must have been, which proves that the whole list was walked.
    EXPECT_EQ(Journal().find("FindFirstTaskSessionEx({00000000-0000-4000-8000-000000000003}") == std::string::npos,
              row.running)
        << "the walk stops at the first active task";
    EXPECT_EQ(OpenEnumerations(), 0u) << row.state;
  }
}

// Covers an empty list, a hit and a failed first call. The close is expected even when
// FindFirstTask itself fails.
TEST_F(ScanTasksTest, AnyScanRunsClosesTheTaskEnumerationOnEveryPath) {
  SetTasks(u"");
  EXPECT_FALSE(IsAnyScanRunning(core(), log())) << "no tasks";
  EXPECT_NE(Journal().find("FindTaskClose("), std::string::npos);
  SetTasks(kFirstTask);
  ASSERT_EQ(core().StartTask(kFirstTask, 0), 0u);
  ASSERT_EQ(core().PauseTask(kFirstTask, 0), 0u);
  EXPECT_TRUE(IsAnyScanRunning(core(), log())) << "a paused run is active";
  // Drops the closings recorded by the two earlier calls, so the one found below can only come
  // from the failing call.
  ClearJournal();
  InjectFailure("FindFirstTask", 5);
  EXPECT_FALSE(IsAnyScanRunning(core(), log())) << "a failed first call";
  EXPECT_NE(Journal().find("FindTaskClose("), std::string::npos) << Journal();
  EXPECT_EQ(OpenEnumerations(), 0u);
}

// Three flags hide a task whatever the edition in these rows, while BccTask hides it only in
// edition 14.
TEST_F(ScanTasksTest, TheScanPageListsTasksWithoutHidingFlags) {
  const struct {
    const char* what;
    int32_t edition;
    const char16_t* flag;  // null: none set
    bool listed;
  } rows[] = {
      {"no flag", 1, nullptr, true},
      {"deleted", 1, u"Deleted", false},
      {"special", 1, u"SpecialTask", false},
      {"temporary", 1, u"TemporaryTask", false},
      {"a task of edition 14 elsewhere", 1, u"BccTask", true},
      {"a task of edition 14 there", 14, u"BccTask", false},
      {"no flag in edition 14", 14, nullptr, true},
      {"deleted in edition 14", 14, u"Deleted", false},
  };
  for (const auto& row : rows) {
    Store(u"zemrocfg://enginesim/State/Edition", crt::Utf8ToUtf16(std::to_string(row.edition)));
    // All four flags are written for each row, since the same task is reused and a flag left from
    // an earlier row would hide it. For "deleted", Deleted becomes 1 and the other three become 0.
    for (const char16_t* flag : {u"Deleted", u"SpecialTask", u"TemporaryTask", u"BccTask"}) {
      const std::u16string url = std::u16string(u"zemrocfg://zemro5/***TaskGUID***/") + flag;
      ASSERT_EQ(core().SetTaskPropertyInt(kFirstTask, url.c_str(), row.flag != nullptr && url.ends_with(row.flag)), 0u);
    }
    EXPECT_EQ(IsTaskListedOnScanPage(core(), kFirstTask), row.listed) << row.what;
    // The pseudo identifier stays listed in both editions, whereas the real boot-time task is
    // refused after the loop. The two identifiers are therefore not interchangeable.
    EXPECT_TRUE(IsTaskListedOnScanPage(core(), kBootTimePseudoTaskId)) << row.what;
  }
  EXPECT_FALSE(IsTaskListedOnScanPage(core(), kBootTimeScanTaskId)) << "the boot-time task is never listed";
}

TEST_F(ScanTasksTest, AFlagThatCannotBeReadCountsAsZero) {
  ASSERT_EQ(core().SetTaskPropertyInt(kFirstTask, u"zemrocfg://zemro5/***TaskGUID***/Deleted", 1), 0u);
  // The injected failure is used up by one call. The first query cannot read Deleted, takes it as
  // 0 and lists the task; the second reads the stored 1 and leaves it out.
  InjectFailure("GetTaskPropertyInt", 5);
  EXPECT_TRUE(IsTaskListedOnScanPage(core(), kFirstTask));
  EXPECT_FALSE(IsTaskListedOnScanPage(core(), kFirstTask));
}

TEST_F(ScanTasksTest, TheDefaultScanIsTheStoredUiString) {
  EXPECT_EQ(GetDefaultScan(core()), u"") << "never stored";
  ASSERT_EQ(core().SetUIString(u"default_scan", kSecondTask), 0u);
  EXPECT_EQ(GetDefaultScan(core()), kSecondTask);
  // A value is stored at this point, so the empty answer comes from the failed read. Callers see
  // the same result as for a default that was never set.
  InjectFailure("GetUIString", 5);
  EXPECT_EQ(GetDefaultScan(core()), u"");
}

TEST_F(ScanTasksTest, ATransformedTextIsReleasedAndAMissingOneLeavesTheText) {
  std::u16string text = u"c:/Data";
  EXPECT_EQ(EngineTransformString(core(), text), 0u);
  EXPECT_EQ(text, u"C:\\Data");
  EXPECT_EQ(UnreleasedAreaTexts(), 0u);
  text = u"";
  // The conversion above already recorded a release call, so the journal has to be emptied before
  // its absence can be checked.
  ClearJournal();
  EXPECT_EQ(EngineTransformString(core(), text), 0u) << "the engine converts an empty list to no text";
  EXPECT_EQ(text, u"");
  EXPECT_EQ(Journal().find("ConvertScanAreas((null), 1)"), std::string::npos) << "no text, nothing to release";
  EXPECT_EQ(UnreleasedAreaTexts(), 0u);
}

// Follows one task through running, paused, complete and canceled, moving the clock by hand. It
// also pins down which control calls the engine refuses in each state.
TEST_F(ScanTasksTest, AStartedRunFollowsTheEnginesTimeline) {
  ShareClock();
  // Each entry is a run time in milliseconds, then the state, percent and item that hold from that
  // time on: 25 percent from 0, 60 from 1000, complete at 3000.
  Store(u"zemrocfg://enginesim/State/ScanTaskTimeline",
        u"0:1;25;C:\\Windows\\notepad.exe|1000:1;60;C:\\Windows\\regedit.exe|3000:5;100;");
  ASSERT_EQ(core().StartTask(kFirstTask, 0), 0u);
  EXPECT_EQ(core().StartTask(kFirstTask, 0), 183u) << "a running task";
  // Opens its own enumeration for each check. FindFirstTaskSession is given the addresses and
  // FindNext, which takes only the handle, fills them, so the variables must outlive the loop. The
  // final 259, Windows' code for no more items, shows that the task has exactly one session.
  const auto expectRun = [&](int32_t wantedState, int32_t wantedPercent, const std::u16string& wantedItem) {
    int32_t session = 0;
    int32_t state = 0;
    // Starts at -1 so that a percent never written cannot pass for the 0 expected of a canceled
    // run.
    int32_t percent = -1;
    char16_t item[4096] = {};
    HANDLE find = nullptr;
    ASSERT_EQ(log().FindFirstTaskSession(&session, nullptr, kFirstTask, 38, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, &state, nullptr, &percent, item, 4096, 0, &find, 0, 0, 0, 0),
              0u);
    ASSERT_EQ(log().FindNext(find), 0u);
    EXPECT_EQ(state, wantedState);
    EXPECT_EQ(percent, wantedPercent);
    EXPECT_EQ(std::u16string(item), wantedItem);
    EXPECT_EQ(log().FindNext(find), 259u);
    EXPECT_EQ(log().FindClose(find), 0u);
  };
  expectRun(kScanTaskRunning, 25, u"C:\\Windows\\notepad.exe");
  char16_t shown[260] = {};
  ASSERT_EQ(core().GetTaskProgressText(0, u"C:\\Windows\\notepad.exe", shown, 260), 0u);
  EXPECT_EQ(std::u16string(shown), u"C:\\Windows\\notepad.exe");
  clock_.Advance(1000);
  expectRun(kScanTaskRunning, 60, u"C:\\Windows\\regedit.exe");

  EXPECT_EQ(core().ResumeTask(kFirstTask, 0), 5023u) << "only a paused run resumes";
  ASSERT_EQ(core().PauseTask(kFirstTask, 0), 0u);
  // Time spent paused does not count as run time: the timeline would have completed at 3000, but
  // the run stays at 60 percent.
  clock_.Advance(5000);
  expectRun(kScanTaskPaused, 60, u"C:\\Windows\\regedit.exe");
  int32_t session = 0;
  int32_t state = 0;
  // A paused run is still found as active, and its state comes back through the reference
  // argument.
  EXPECT_TRUE(FindActiveTaskSession(log(), kFirstTask, session, state));
  EXPECT_EQ(state, kScanTaskPaused);
  ASSERT_EQ(core().ResumeTask(kFirstTask, 0), 0u);
  // The run had used 1000 ms before the pause, so 1999 more makes 2999, one short of the last
  // entry. The next single millisecond reaches 3000 and completes it, although the clock itself
  // has moved 8000.
  clock_.Advance(1999);
  expectRun(kScanTaskRunning, 60, u"C:\\Windows\\regedit.exe");
  clock_.Advance(1);
  expectRun(kScanTaskComplete, 100, u"");
  EXPECT_FALSE(FindActiveTaskSession(log(), kFirstTask, session, state));
  EXPECT_EQ(core().StartTask(kFirstTask, 0), 0u) << "a finished run may start again";
  ASSERT_EQ(core().StopTask(kFirstTask, 0), 0u);
  // The restarted run replaces the completed one in the listing: still one session, now canceled,
  // with 0 percent and no item instead of the earlier 100.
  expectRun(kScanTaskCanceled, 0, u"");
  EXPECT_EQ(core().PauseTask(kFirstTask, 0), 5023u) << "only a running run pauses";
}

TEST_F(ScanTasksTest, TheEngineMakesAndDeletesTasksAndNamesItsNewestSession) {
  // Two finished sessions of one task are enough for GetLastSessionId, which is asked without
  // naming a task and answers the higher and later number, 32.
  SetSessions(kSecondTask, u"31;5;100;0;|32;5;100;0;");
  EXPECT_EQ(log().GetLastSessionId(0), 32);
  char16_t task[260] = {};
  DWORD length = 260;
  ASSERT_EQ(core().CreateTask(task, &length), 0u);
  EXPECT_EQ(std::u16string(task).size(), 38u);
  // A newly created task carries none of the hiding flags, so it shows up on the page without
  // further setup.
  EXPECT_TRUE(IsTaskListedOnScanPage(core(), task));
  ASSERT_EQ(core().DeleteTask(task), 0u);
  EXPECT_EQ(core().DeleteTask(task), 2u) << "already gone";
  // The identifier has 38 characters, so a capacity of 10 cannot hold it and the call must fail
  // instead of returning a shortened one.
  length = 10;
  EXPECT_EQ(core().CreateTask(task, &length), 122u) << "a buffer too small for an identifier";
  char16_t shown[16] = {};
  ASSERT_EQ(core().GetTaskProgressText(0, u"C:\\Users\\user\\Documents\\letter.doc", shown, 16), 0u);
  // The buffer of 16 leaves 15 characters before the terminator: three dots and the last 12
  // characters of the path.
  EXPECT_EQ(std::u16string(shown), u"...s\\letter.doc") << "a long path keeps its end";
}

// A run's session is numbered after its task's place in the list; what the store keeps for that number is what the
// run finds when it completes. Its verdict and its count of threats say the same at every step.
TEST_F(ScanTasksTest, ARunsVerdictAndCountComeFromWhatThatRunFound) {
  ShareClock();
  Store(u"zemrocfg://enginesim/State/ScanTaskTimeline", u"0:1;35;C:\\Windows\\notepad.exe|1000:5;100;");
  // Stored under 2 because the second task is the one started. One record is a threat and the
  // other a file that could not be read, so the verdict is a detection but the count is 1, not 2.
  SetItems(2, u"1;0;0;0;C:\\Users\\user\\invoice.exe;Win32:Dropper|3;32;0;0;C:\\pagefile.sys;");
  // Reads the count through a task's session. It uses EXPECT throughout because a lambda that
  // returns a value cannot contain ASSERT, and the -1 keeps an unwritten count from looking like
  // zero.
  const auto infected = [&](const char16_t* task) {
    int64_t count = -1;
    int32_t session = 0;
    HANDLE find = nullptr;
    EXPECT_EQ(log().FindFirstTaskSession(&session, nullptr, task, 38, nullptr, nullptr, nullptr, &count, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0),
              0u);
    EXPECT_EQ(log().FindNext(find), 0u);
    log().FindClose(find);
    return count;
  };
  ASSERT_EQ(core().StartTask(kSecondTask, 0), 0u);
  // The items are already in the store, yet they stay out of the verdict and the count until the
  // run completes. Stopping it early leaves them out as well.
  EXPECT_EQ(GetSessionVerdict(log(), 2), kSessionNothingFound) << "a running scan has found nothing yet";
  EXPECT_EQ(infected(kSecondTask), 0);
  ASSERT_EQ(core().StopTask(kSecondTask, 0), 0u);
  EXPECT_EQ(GetSessionVerdict(log(), 2), kSessionNothingFound) << "a stopped scan found nothing";
  EXPECT_EQ(infected(kSecondTask), 0);

  // The second run of the same task uses session number 2 again, so the verdict is asked of the
  // same number as before. After 1000 ms the timeline reaches its final entry and the stored items
  // appear.
  ASSERT_EQ(core().StartTask(kSecondTask, 0), 0u);
  clock_.Advance(1000);
  EXPECT_EQ(GetSessionVerdict(log(), 2), kSessionDetectionsFound) << "the completed scan found the threat";
  EXPECT_EQ(infected(kSecondTask), 1) << "the file it could not read is no threat";

  ASSERT_EQ(core().StartTask(kFirstTask, 0), 0u);
  clock_.Advance(1000);
  // The first task's run has number 1, for which no items were stored. The session exists and is
  // empty, so nothing was found; an unknown session would have given kSessionOnlyErrorsFound.
  EXPECT_EQ(GetSessionVerdict(log(), 1), kSessionNothingFound) << "a completed scan the store gives nothing";
  EXPECT_EQ(infected(kFirstTask), 0);
  EXPECT_EQ(OpenEnumerations(), 0u);
}

// The new-scan dialog shows the schedule the engine gives a new task: once, with the date and time it was made.
TEST_F(ScanTasksTest, ANewTaskIsScheduledOnceAtTheTimeItWasMade) {
  ShareClock();
  char16_t task[260] = {};
  DWORD length = 260;
  ASSERT_EQ(core().CreateTask(task, &length), 0u);
  char16_t text[64] = {};
  ASSERT_EQ(core().GetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/ScheduleType", text, 64), 0u);
  EXPECT_EQ(std::u16string(text), u"Once");
  ASSERT_EQ(core().GetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/ScheduleTime", text, 64), 0u);
  // The schedule time is kept as decimal text in the seconds _time64 returns. The exact match
  // relies on the time not moving between CreateTask and this line.
  EXPECT_EQ(crt::Utf16ToUtf8(text), std::to_string(_time64(nullptr)));
}

}  // namespace
