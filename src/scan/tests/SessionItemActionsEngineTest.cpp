// What the simulated engine does with the actions the results page applies: each action on an item answers as the
// store scripts it for that item, the log takes an item's new state, forgets a session, and gives a scan session's
// times and counts back through the session enumeration.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/tests/SimulatedEngineTest.h"
#include "crt/Clock.h"
#include "crt/Utf.h"
#include "suite/settings/Settings.h"

namespace {

// The tests never create this task: they only name it in the simulated engine's settings and hand
// the same text to the calls.
constexpr const char16_t* kTask = u"{00000000-0000-4000-8000-000000000001}";
constexpr int32_t kSession = 21;
// Fills the status before a call that may not write it. It differs from the statuses the engine is
// expected to write, so finding it afterwards proves the call left the caller's variable alone.
constexpr DWORD kUntouched = 0x08000000;

class SessionItemActionsEngineTest : public apptest::SimulatedEngineTest {
 protected:
  void SetUp() override {
    Install(ZM_DATA_LIBRARY);
    ASSERT_TRUE(engine_.LoadEngineInterfaces(apptest::kProgramFolder, &sink_, &firewallSink_));
    Store(u"zemrocfg://enginesim/State/ScanTasks", kTask);
  }

  // A failed ASSERT_EQ returns only from this helper, so the calling test runs on with the setting
  // missing. The URL in the message shows which one it was.
  static void Store(const std::u16string& url, const std::u16string& value) {
    ASSERT_EQ(kdw::settings::SetProperty(url.c_str(), value.c_str()), 0u) << crt::Utf16ToUtf8(url);
  }
  // The object's whole path is the key, so a script reaches one item only. The result reads
  // "answer;status", both in decimal.
  static void ScriptItem(const std::u16string& object, const std::u16string& result) {
    Store(u"zemrocfg://enginesim/ItemResults/" + object, result);
  }
  // Items are separated by "|" and their fields by ";", in the order kind, error, status, value,
  // object, detection. An empty last field stands for no detection.
  static void SetItems(const std::u16string& items) {
    Store(u"zemrocfg://enginesim/SessionItems/" + crt::Utf8ToUtf16(std::to_string(kSession)), items);
  }

  // The first item of the session as the log reads it: "kind;error;status;object;detection".
  std::string FirstItem() {
    char16_t object[32780] = {};
    char16_t detection[64] = {};
    int32_t kind = 0;
    int32_t error = 0;
    int32_t status = 0;
    int64_t value = 0;
    HANDLE find = nullptr;
    if (log().FindFirstSessionItem(kSession, 0, object, 32780, detection, 64, &kind, &error, &status, &value, &find, 0,
                                   0, 0, 0) != 0) {
      return "<none>";
    }
    const DWORD next = log().FindNext(find);
    // The handle is closed before the result is judged, so the early return for an empty session
    // does not leak it.
    log().FindClose(find);
    if (next != 0) {
      return "<empty>";
    }
    return std::to_string(kind) + ";" + std::to_string(error) + ";" + std::to_string(status) + ";" +
           crt::Utf16ToUtf8(object) + ";" + crt::Utf16ToUtf8(detection);
  }

  // Dereferenced without a check: the ASSERT in SetUp keeps a test body from running when the
  // interfaces did not load.
  IZemroCore& core() { return *engine_.core(); }
  IZemroLog& log() { return *engine_.log(); }

  // The order of these members matters. The scoped clock refers to the manual clock and must come
  // after it, and the engine, declared last, is destroyed while both still exist.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  Zm5_EngineInterfaces engine_;
};

TEST_F(SessionItemActionsEngineTest, EachActionAnswersAsTheItemIsScripted) {
  using Operation = DWORD (IZemroCore::*)(int32_t, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD*, DWORD);
  // Without a script an action answers 0 with a status of its own. A script replaces both:
  // "0;33555456" gives 0x02000400, since 33554432 + 1024 is 33555456. A scripted error such as
  // "5;0" leaves the caller's status unwritten, and a text that is not a result counts as no
  // script.
  const struct {
    const char* name;
    Operation operation;
    const char16_t* script;  // null: nothing scripted for the item
    DWORD answer;
    DWORD resultStatus;
  } rows[] = {
      {"DeleteItem", &IZemroCore::DeleteItem, nullptr, 0, 0x02000000},
      {"RepairItem", &IZemroCore::RepairItem, nullptr, 0, 0x03000000},
      {"FixItem", &IZemroCore::FixItem, nullptr, 0, 0x09000000},
      {"MoveItemToChest", &IZemroCore::MoveItemToChest, nullptr, 0, 0x06000000},
      {"DeleteItem", &IZemroCore::DeleteItem, u"0;33555456", 0, 0x02000400},
      {"FixItem", &IZemroCore::FixItem, u"5;0", 5, kUntouched},
      {"RepairItem", &IZemroCore::RepairItem, u"not a result", 0, 0x03000000},
  };
  int item = 0;
  for (const auto& row : rows) {
    // Each row has its own path, from item1.exe on, so a script stored for one row cannot answer
    // for a later one.
    const std::u16string object = u"C:\\item" + crt::Utf8ToUtf16(std::to_string(++item)) + u".exe";
    if (row.script != nullptr) {
      ScriptItem(object, row.script);
    }
    ClearJournal();
    DWORD resultStatus = kUntouched;
    EXPECT_EQ((core().*row.operation)(kSession, object.c_str(), u"Win32:Evil", 7, 1, 16, &resultStatus, 3), row.answer)
        << row.name;
    EXPECT_EQ(resultStatus, row.resultStatus) << row.name;
    // The journal lists the arguments in call order but leaves out the pointer to the status, so 3
    // follows 16 directly.
    EXPECT_NE(Journal().find(std::string(row.name) + "(21, " + crt::Utf16ToUtf8(object) + ", Win32:Evil, 7, 1, 16, 3)"),
              std::string::npos)
        << Journal();
  }
  // An injected failure decides the answer by the method's name, whatever the item, and the status
  // stays unwritten.
  InjectFailure("MoveItemToChest", 32);
  DWORD resultStatus = kUntouched;
  EXPECT_EQ(core().MoveItemToChest(kSession, u"C:\\other.exe", u"", 0, 0, 0, &resultStatus, 1), 32u);
  EXPECT_EQ(resultStatus, kUntouched);
}

TEST_F(SessionItemActionsEngineTest, AnUpdatedItemReadsWithItsNewState) {
  SetItems(u"1;0;0;42;C:\\a.exe;Win32:Evil|3;5;0;0;C:\\b.sys;");
  // Object, detection and kind pick out the item; error and status are what the call changes.
  EXPECT_EQ(log().UpdateSessionItem(kSession, u"C:\\a.exe", u"Win32:Evil", 1, 0, 0x09000400, 42, 0), 0u);
  EXPECT_EQ(FirstItem(), "1;0;" + std::to_string(0x09000400) + ";C:\\a.exe;Win32:Evil");
  EXPECT_EQ(log().UpdateSessionItem(kSession, u"C:\\a.exe", u"Win32:Evil", 2, 5, 0, 42, 0), 1168u) << "another kind";
  // The next session has no items stored, and that gives the same code as an item that does not
  // match: 1168, ERROR_NOT_FOUND.
  EXPECT_EQ(log().UpdateSessionItem(kSession + 1, u"C:\\a.exe", u"Win32:Evil", 1, 5, 0, 42, 0), 1168u);
  EXPECT_NE(Journal().find("UpdateSessionItem(21, C:\\a.exe, Win32:Evil, 1, 0, " + std::to_string(0x09000400) +
                           ", 42, 0) -> 0"),
            std::string::npos);
}

TEST_F(SessionItemActionsEngineTest, ADeletedSessionLeavesTheTaskAndTakesItsItems) {
  // In each session the first field is the id, the sixth the start in Unix seconds, the seventh
  // the run time, and the last three the counts read back below.
  Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kTask,
        u"20;5;100;0;;1765584000;3725;100;10;4096|21;5;100;1;;1765670400;60;5;1;512");
  SetItems(u"1;0;0;0;C:\\a.exe;Win32:Evil");
  EXPECT_EQ(log().DeleteSession(kSession), 0u);
  EXPECT_EQ(FirstItem(), "<empty>");
  EXPECT_EQ(log().DeleteSession(kSession), 1168u) << "gone already";

  int32_t id = 0;
  int64_t counts[4] = {};
  int64_t start = 0;
  int32_t runTime = 0;
  int32_t state = 0;
  HANDLE find = nullptr;
  ASSERT_EQ(log().FindFirstTaskSession(&id, nullptr, kTask, 39, &counts[0], &counts[1], &counts[2], &counts[3], &start,
                                       &runTime, &state, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0),
            0u);
  EXPECT_EQ(log().FindNext(find), 0u);
  EXPECT_EQ(id, 20);
  EXPECT_EQ(start, 1765584000);
  EXPECT_EQ(runTime, 3725);
  EXPECT_EQ(counts[0], 100);
  EXPECT_EQ(counts[1], 10);
  EXPECT_EQ(counts[2], 4096);
  // 259 is ERROR_NO_MORE_ITEMS, the ordinary end of an enumeration.
  EXPECT_EQ(log().FindNext(find), 259u) << "the deleted session is not listed";
  log().FindClose(find);

  // The task's last run started when it was started, on the engine's clock.
  ShareClock();
  constexpr uint64_t kUnixEpochFileTime = 116444736000000000;
  // A FILETIME counts 100 ns units from 1601, so Unix seconds are multiplied by 10,000,000 and
  // added to the FILETIME of 1970.
  clock_.SetSystemFileTime(kUnixEpochFileTime + 1765670400ULL * 10000000);
  ASSERT_EQ(core().StartTask(kTask, 0), 0u);
  // Ninety seconds pass before the read, so an engine that gave the time of reading would answer
  // 1765670490 and not the start.
  clock_.Advance(90000);
  ASSERT_EQ(log().FindFirstTaskSession(&id, nullptr, kTask, 39, nullptr, nullptr, nullptr, nullptr, &start, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0, 0, 0),
            0u);
  // The first step gives session 20, the second the run just started. Each overwrites the same
  // variable, so the check sees the second one's start.
  EXPECT_EQ(log().FindNext(find), 0u);
  EXPECT_EQ(log().FindNext(find), 0u);
  EXPECT_EQ(start, 1765670400);
  log().FindClose(find);
}

}  // namespace
