// The scan history on the program's own page over the simulated engine: which sessions it lists and how, the
// details of the current row, sorting by time, opening a session's results and deleting sessions.

#include "scan/results/ZmBehav_PageScanLog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/texts/LocalDateTimeText.h"
#include "crt/Utf.h"
#include "hlengine/DomElement.h"
#include "scan/results/FormatDateTime.h"
#include "scan/results/tests/ScanResultsTesting.h"

namespace {

constexpr char16_t kFirstTask[] = u"{00000000-0000-4000-8000-000000000001}";
constexpr char16_t kSecondTask[] = u"{00000000-0000-4000-8000-000000000002}";

class ZmBehav_PageScanLogTest : public scanresults::testing::ScanResultsTest {
 protected:
  // The behavior is created here but handed over to app_, which owns it from LinkGlobalBehavior
  // on. Its callback drops the window handle and appends the session number to opened_, so a test
  // sees what was opened and in which order.
  ZmBehav_PageScanLogTest() {
    auto behavior =
        std::make_unique<ZmBehav_PageScanLog>(app_, [this](HWND, int32_t session) { opened_.push_back(session); });
    // Taken before the move empties the unique_ptr; the tests drive the behavior through this
    // borrowed pointer.
    history_ = behavior.get();
    app_.LinkGlobalBehavior(std::move(behavior));
    Store(u"zemrocfg://enginesim/State/ScanTasks", std::u16string(kFirstTask) + u";" + kSecondTask);
    SetLabel(kFirstTask, u"Full scan");
    SetLabel(kSecondTask, u"Quick scan");
    // Sessions 11 and 13 found something, 12 nothing, 14 only errors; 15 still runs.
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kFirstTask,
          u"11;5;100;2;;1765584000;3725;1200;80;5368709120|12;4;40;0;;1765670400;60;10;2;4096|"
          u"15;1;20;0;;1765760000;5;1;1;1");
    Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kSecondTask,
          u"13;5;100;1;;1765500000;30;5;1;100|14;5;100;0;;1765590000;30;5;1;100");
    // Session 12 gets an empty item list and session 14 a single item with error 5, which lets the
    // tests tell a clean session from one that only failed.
    SetItems(11, u"1;0;0;0;C:\\a.exe;Win32:Evil");
    SetItems(12, u"");
    SetItems(13, u"1;0;0;0;C:\\b.exe;Win32:Evil");
    SetItems(14, u"3;5;0;0;C:\\c.sys;");
  }

  // A separate void method because ASSERT_EQ returns from its function and so cannot stand in a
  // constructor. A failure leaves this helper only, not the test that is running.
  void SetLabel(const char16_t* task, const char16_t* label) const {
    ASSERT_EQ(app_.core->SetTaskPropertyString(task, u"zemrocfg://zemro5/***TaskGUID***/Label", label), 0u);
  }
  // Clears the window and loads the page again, so a second call starts from fresh elements while
  // the behavior object and what it remembers live on. Elements fetched before the call belong to
  // the old page.
  void ShowHistory() {
    window_.SetHtmlText("");
    ASSERT_EQ(window_.AttachHtml(u"IDR_HTM_PAGE_SCANREPORTS", nullptr, true, owner_), 0u);
    Find("#scan_logs").send_event(0x100);
  }
  HELEMENT Page() const { return Find("#scan_logs"); }
  htmlayout::dom::element Table() const { return Find("#scan_log_grid"); }
  // Child 0 of the grid is the header row, so row 0 is child 1.
  htmlayout::dom::element RowElement(int index) const { return Table().child(static_cast<UINT>(index + 1)); }
  // "name|verdict text" of a listed row, with " red" when it carries the mark.
  std::u16string Listed(int index) const {
    const htmlayout::dom::element row = RowElement(index);
    // A child without the attribute "p" does not count as a session row, just like an index past
    // the end.
    if (!row.is_valid() || row.get_attribute("p") == nullptr) {
      return u"<none>";
    }
    // Cell 0 holds the name and cell 2 the verdict; cell 1, the start, is left out because its
    // text depends on date formatting.
    return row.child(0).text() + u"|" + row.child(2).text() + (row.get_attribute("red") != nullptr ? u" red" : u"");
  }
  // Calls the behavior directly instead of simulating a mouse click; with doubleClick set the row
  // becomes current and its session is also asked to open.
  void MakeCurrent(int index, bool doubleClick = false) {
    history_->SetCurrentRow(Table(), RowElement(index), 0, doubleClick, nullptr);
  }
  bool Disabled(const char* selector) const { return Find(selector).get_attribute("disabled") != nullptr; }

  ZmBehav_PageScanLog* history_ = nullptr;
  std::vector<int32_t> opened_;
};

TEST_F(ZmBehav_PageScanLogTest, EveryFinishedSessionIsARowWithItsTaskStartAndVerdict) {
  ShowHistory();
  // Sorted by their start, earliest first.
  EXPECT_EQ(Listed(0), u"Quick scan|Threats were found red");
  // The rows interleave the two tasks because only the start counts: 13 (1765500000), 11
  // (1765584000), 14 (1765590000), 12 (1765670400).
  EXPECT_EQ(Listed(1), u"Full scan|Threats were found red");
  EXPECT_EQ(Listed(2), u"Quick scan|Some items could not be scanned");
  EXPECT_EQ(Listed(3), u"Full scan|Nothing was found");
  EXPECT_EQ(Listed(4), u"<none>") << "the running session is not listed";
  std::u16string start;
  // The expected start is formatted here rather than spelled out, so the test holds whatever date
  // format the helper uses.
  ASSERT_EQ(JoinTwoStringsWithSpace(start, 1765500000), 0u);
  EXPECT_EQ(RowElement(0).child(1).text(), start);
  EXPECT_EQ(history_->Current(), 0) << "the first showing selects the first session";
  EXPECT_EQ(Text("#infected"), u"1");
  EXPECT_EQ(Text("#files"), u"5");
  EXPECT_EQ(Text("#runtime"), u"0:00:30");
  EXPECT_FALSE(Disabled("#view_results"));
  EXPECT_FALSE(Disabled("#details"));
}

TEST_F(ZmBehav_PageScanLogTest, ATemporaryTaskIsNamedByItsAreasAndWorkplaceHidesTheOnesItManages) {
  // The label "Quick scan" is still stored for this task; the temporary mark is what makes the
  // page show the scan areas instead.
  ASSERT_EQ(app_.core->SetTaskPropertyInt(kSecondTask, u"zemrocfg://zemro5/***TaskGUID***/TemporaryTask", 1), 0u);
  ASSERT_EQ(app_.core->SetTaskPropertyString(kSecondTask, u"zemrocfg://zemro5/***TaskGUID***/ScanAreas",
                                             u"C:\\Users\\user\\Downloads"),
            0u);
  ASSERT_EQ(app_.core->SetTaskPropertyInt(kFirstTask, u"zemrocfg://zemro5/***TaskGUID***/BccTask", 1), 0u);
  ShowHistory();
  EXPECT_EQ(Listed(0), u"C:\\Users\\user\\Downloads|Threats were found red");
  EXPECT_EQ(Listed(1), u"Full scan|Threats were found red") << "every edition but Workplace lists it";

  // Edition 14 is the one that hides tasks marked BccTask. The page has to be shown again for the
  // change to reach the list.
  SetEngineState(u"Edition", 14);
  ShowHistory();
  EXPECT_EQ(Listed(0), u"C:\\Users\\user\\Downloads|Threats were found red");
  // Session 14 moves up from row 2, since sessions 11 and 12 both belong to the hidden first task.
  EXPECT_EQ(Listed(1), u"C:\\Users\\user\\Downloads|Some items could not be scanned");
  EXPECT_EQ(Listed(2), u"<none>");
}

TEST_F(ZmBehav_PageScanLogTest, TheCurrentRowShowsItsDetailsAndOpensOnlyWhatFoundSomething) {
  ShowHistory();
  // Row 1 is session 11, whose stored 3725 seconds are 3600 + 120 + 5 and so read 1:02:05.
  MakeCurrent(1);
  EXPECT_EQ(Text("#infected"), u"2");
  EXPECT_EQ(Text("#files"), u"1200");
  EXPECT_EQ(Text("#folders"), u"80");
  EXPECT_EQ(Text("#runtime"), u"1:02:05");
  EXPECT_FALSE(Text("#data").empty());
  EXPECT_NE(Text("#data"), u"5368709120") << "through the suite's number format";
  EXPECT_FALSE(Disabled("#view_results"));
  EXPECT_FALSE(Disabled("#details"));
  ASSERT_TRUE(history_->OnCommand(u"view_results", Page(), Find("#view_results")));
  EXPECT_EQ(opened_, std::vector<int32_t>{11});

  // Row 3 is session 12. The double click still makes it current, as its 60 seconds show, but
  // opened_ must not grow.
  MakeCurrent(3, true);
  EXPECT_TRUE(Disabled("#view_results")) << "nothing found";
  EXPECT_EQ(Text("#runtime"), u"0:01:00");
  EXPECT_EQ(opened_, std::vector<int32_t>{11}) << "a double click on a clean session opens nothing";
  // Row 2 is session 14: its stored infection count is 0, yet its one failed item is enough to
  // open it.
  MakeCurrent(2, true);
  EXPECT_EQ(opened_, (std::vector<int32_t>{11, 14})) << "only errors can still be opened";
}

TEST_F(ZmBehav_PageScanLogTest, TheStartColumnSortsByTimeBothWays) {
  // A start whose text sorts before the others' but comes last in time.
  Store(std::u16string(u"zemrocfg://enginesim/TaskSessions/") + kSecondTask, u"13;5;100;1;;4102444800;30;5;1;100");
  ShowHistory();
  const htmlayout::dom::element startHeader = Table().child(0).child(1);
  const auto order = [this] {
    std::vector<std::u16string> listed;
    // Three rows suffice: the new record replaces sessions 13 and 14 by a single 13, and session
    // 15 is still running.
    for (int i = 0; i < 3; ++i) {
      listed.push_back(Listed(i));
    }
    return listed;
  };
  // The order is 11, 12, 13, because 4102444800 is the start of the year 2100. Sorting the cell
  // texts would put the Quick scan row first.
  const std::vector<std::u16string> byTime{u"Full scan|Threats were found red", u"Full scan|Nothing was found",
                                           u"Quick scan|Threats were found red"};
  const std::vector<std::u16string> reversed(byTime.rbegin(), byTime.rend());
  EXPECT_EQ(order(), byTime) << "the page sorts by the start column";
  // The page is already sorted ascending by this column, so the first click reverses it and the
  // second restores it.
  history_->OnHeaderClick(Table(), startHeader);
  EXPECT_EQ(order(), reversed);
  history_->OnHeaderClick(Table(), startHeader);
  EXPECT_EQ(order(), byTime);
}

TEST_F(ZmBehav_PageScanLogTest, TheCurrentRowIsSelectedAgainAtTheNextShowing) {
  ShowHistory();
  // Row 1 and not 0, because a first showing selects row 0 and the test could not tell a
  // remembered row from that default.
  MakeCurrent(1);
  ShowHistory();
  EXPECT_EQ(history_->Current(), 1);
  EXPECT_EQ(Text("#infected"), u"2");
  EXPECT_FALSE(Disabled("#details"));
}

TEST_F(ZmBehav_PageScanLogTest, DeletingRemovesTheCheckedSessionsAndKeepsOneTheLogRefused) {
  ShowHistory();
  // With true this call checks the rows, whatever its name suggests: the delete that follows
  // reaches all four sessions.
  history_->ClearCheckedRows(Table(), true);
  // The failure is used up by one call. The first deletion, of session 13, is refused, the other
  // three still run, and the second attempt below succeeds.
  InjectFailure("DeleteSession", 5);
  // Cleared so that the count below covers this command's calls alone.
  engine_.ClearJournal();
  ASSERT_TRUE(history_->OnCommand(u"delete", Page(), Find("#delete")));
  EXPECT_EQ(CallCount("DeleteSession"), 4u);
  EXPECT_EQ(Listed(0), u"Quick scan|Threats were found red") << "the refused deletion keeps its row";
  EXPECT_EQ(Listed(1), u"<none>");
  EXPECT_FALSE(Disabled("#delete"));

  history_->ClearCheckedRows(Table(), true);
  ASSERT_TRUE(history_->OnCommand(u"delete", Page(), Find("#delete")));
  EXPECT_EQ(Listed(0), u"<none>");
  EXPECT_TRUE(Disabled("#delete")) << "nothing left to delete";
  EXPECT_TRUE(Disabled("#details"));
}

TEST(FormatDateTime, ALocalTimeInFixedDigitsAndNothingForATimeOutOfRange) {
  // The expected texts are the UTC readings. 1765587845 is midnight of 13 December 2025
  // (1765584000) plus 3845 seconds, which is 01:04:05 with leading zeros kept.
  const struct {
    int64_t time;
    const char16_t* text;
  } rows[] = {
      {0, u"01.01.1970 00:00:00"},
      {1765587845, u"13.12.2025 01:04:05"},
      {-1, u""},
      {INT64_MAX, u""},
  };
  for (const auto& row : rows) {
    // Starts out filled, so the out-of-range rows prove that the old text is cleared and not
    // merely left alone.
    std::u16string text = u"old";
    FormatDateTime(row.time, text);
    EXPECT_EQ(text, row.text) << row.time;
  }
}

}  // namespace
