// The firewall log lists over the simulated engine's logs: the sort code of each header click, the time range,
// the filters, the rows the context menu acts on, copying rows, a failed read and an engine announcing more
// records than the lists take.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "app/base/testing/ContextApp.h"
#include "behaviors/controls/StandardListSkin.h"
#include "comctl/CommCtrl.h"
#include "crt/Clock.h"
#include "firewall/ui/logs/Zfw_LogActivity.h"
#include "firewall/ui/logs/Zfw_LogConnections.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/Recorders.h"
#include "win32/testing/MessagePump.h"

namespace {

using fw_log_activity::Zfw_LogActivity;
using fw_log_connections::Zfw_LogConnections;

// Records the addresses the GeoIP dialog would open on instead of opening it.
class RecordingConnections final : public Zfw_LogConnections {
 public:
  using Zfw_LogConnections::Zfw_LogConnections;

  std::vector<std::u16string> geoIp;

 protected:
  // Mode 1 is written down as a trace and every other mode as a summary, so a test can tell which
  // command ran on which address.
  void ShowGeoIp(const std::u16string& address, int mode) override {
    geoIp.push_back(address + (mode == 1 ? u" trace" : u" summary"));
  }
};

// The texts go into the JSON unescaped, so a path must come with its backslashes already doubled:
// the literal "C:\\\\a.exe" is C:\\a.exe here and C:\a.exe in the record.
std::string Record(int age, const char* a, const char* b, int protocol, const char* path) {
  return "{\"age\": " + std::to_string(age) + ", \"a\": \"" + a + "\", \"portA\": 5000, \"b\": \"" + b +
         "\", \"portB\": 443, \"protocol\": " + std::to_string(protocol) + ", \"path\": \"" + path +
         "\", \"text\": \"*10\", \"direction\": 2}";
}

class LogListsTest : public ::testing::Test {
 protected:
  LogListsTest() {
    page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 900, 500, nullptr, nullptr);
    app_.core = &engine_.Core();
    app_.log = &engine_.Log();
    win32::ClearRecorders();
  }
  ~LogListsTest() override {
    // The windows go while the list objects behind them still live, the children before their
    // parent; the members are destroyed after this body.
    for (const std::unique_ptr<CSkinListCtrl>& list : lists_) {
      list->DestroyWindow();
    }
    page_.DestroyWindow();
    win32::testing::DiscardPending();
    win32::ClearRecorders();
  }

  // Makes a list over a fresh owner-data control and keeps it in lists_. The first read of the log
  // happens in here, so a test adds its records and injects its failures before the call. The
  // reference stays good when more lists are opened, because the vector moves the pointers and not
  // the lists.
  template <typename List>
  List& Open() {
    auto made = std::make_unique<List>(app_);
    List& list = *made;
    lists_.push_back(std::move(made));
    InitCommonControls();
    const HWND window =
        CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 880, 480,
                        page_.m_hWnd, reinterpret_cast<HMENU>(INT_PTR{1113}), nullptr, nullptr);
    list.SubclassWindow(window);
    ApplyStandardListSkin(list);
    list.InitSkin();
    return list;
  }
  // The protocols are TCP, TCP/UDP (257) and UDP, and the second record has no path, which the
  // menu test needs. A failed ASSERT leaves just this helper, and the test goes on.
  void AddConnections() const {
    ASSERT_EQ(engine_.ChangeLog("AddConnectionLogRecord", Record(30, "192.168.1.2", "10.0.0.1", 6, "C:\\\\a.exe")), 0u);
    ASSERT_EQ(engine_.ChangeLog("AddConnectionLogRecord", Record(20, "192.168.1.2", "10.0.0.2", 257, "")), 0u);
    ASSERT_EQ(engine_.ChangeLog("AddConnectionLogRecord", Record(10, "192.168.1.2", "10.0.0.3", 17, "C:\\\\c.exe")),
              0u);
  }
  // Sends the list the notification its header control would send on a click, so no mouse position
  // is involved. The send returns after the list has handled it, and the caller can look at the
  // journal at once.
  void ClickHeader(CSkinListCtrl& list, int column) const {
    const auto id = static_cast<UINT_PTR>(list.Header().GetDlgCtrlID());
    NMHEADERW click{.hdr = {.hwndFrom = list.Header().GetSafeHwnd(), .idFrom = id, .code = HDN_ITEMCLICKW},
                    .iItem = column};
    list.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&click));
  }
  // The sort codes of the find-first calls since the last look, in order.
  std::vector<std::string> SortCodes(const char* call) {
    std::vector<std::string> codes;
    const std::string journal = engine_.Journal();
    for (size_t at = journal.find(call, seen_); at != std::string::npos; at = journal.find(call, at + 1)) {
      // The sort code is the second argument, the text between the first two ", ". In F(12, 9,
      // 50000) first is 4 and second is 7, so one character from position 6 is taken: 9.
      const size_t first = journal.find(", ", at);
      const size_t second = journal.find(", ", first + 2);
      codes.push_back(journal.substr(first + 2, second - first - 2));
    }
    // The mark moves past the whole journal, calls of other names included. It is a position, so a
    // test that uses this must not clear the journal in between.
    seen_ = journal.size();
    return codes;
  }
  static void Select(CListCtrl& list, std::initializer_list<int> rows) {
    for (const int row : rows) {
      list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
  }

  // The declaration order matters: the engine takes its folder from prefix_, and the lists, made
  // with app_, are destroyed before it.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  CWnd page_;
  std::vector<std::unique_ptr<CSkinListCtrl>> lists_;
  size_t seen_ = 0;
};

TEST_F(LogListsTest, EachHeaderClickReloadsWithTheColumnsSortCode) {
  Zfw_LogActivity& activity = Open<Zfw_LogActivity>();
  EXPECT_EQ(SortCodes("FindFirstActivityLogRecord("), std::vector<std::string>{"0"})
      << "the first load leaves the order to the engine";
  // The first click on a column asks for its code with the flag and the next click on the same
  // column for the plain one: 9, then 1. Column 1 has code 0 both ways, and coming back to column
  // 0 starts at 9 again.
  for (const auto& [column, code] : {std::pair{0, "9"}, {0, "1"}, {1, "0"}, {1, "0"}, {0, "9"}}) {
    ClickHeader(activity, column);
    EXPECT_EQ(SortCodes("FindFirstActivityLogRecord("), std::vector<std::string>{code}) << column;
  }
  RecordingConnections& connections = Open<RecordingConnections>();
  SortCodes("FindFirstConnectionLogRecord(");
  // A newly clicked column gives its plain code plus 10 and a second click the plain code, as 14
  // and then 4 for column 1. Column 6 is the exception and gives 0.
  const std::pair<int, const char*> clicks[] = {{0, "11"}, {0, "1"},  {1, "14"}, {1, "4"},  {2, "15"}, {3, "12"},
                                                {4, "13"}, {5, "16"}, {6, "0"},  {7, "17"}, {7, "7"},  {8, "18"}};
  for (const auto& [column, code] : clicks) {
    ClickHeader(connections, column);
    EXPECT_EQ(SortCodes("FindFirstConnectionLogRecord("), std::vector<std::string>{code}) << column;
  }
}

TEST_F(LogListsTest, TheTimeRangeCountsBackFromNow) {
  Zfw_LogActivity& activity = Open<Zfw_LogActivity>();
  const uint64_t now = clock_.SystemFileTime();
  struct Case {
    int unit;
    int32_t amount;
    uint64_t oldest;
  };
  // A file time counts steps of 100 ns: a week is 604,800 s or 6,048,000,000,000 steps, and a year
  // is taken as 365 days.
  const Case cases[] = {{3, 1, now - 6'048'000'000'000ULL}, {5, 1, now - 315'360'000'000'000ULL}};
  for (const Case& entry : cases) {
    activity.timeUnit = entry.unit;
    activity.timeAmount = entry.amount;
    engine_.ClearJournal();
    activity.Reload();
    EXPECT_NE(engine_.Journal().find("FindFirstActivityLogRecord(" + std::to_string(entry.oldest) + ", 0, 50000)"),
              std::string::npos)
        << engine_.Journal();
  }
}

TEST_F(LogListsTest, FiltersAreCaseSensitiveAndEmptyOnesShowEverything) {
  AddConnections();
  RecordingConnections& list = Open<RecordingConnections>();
  ASSERT_EQ(list.GetItemCount(), 3);
  struct Case {
    std::vector<std::u16string> filters;
    int rows;
    size_t filtered;
  };
  // A filter's place is its column: 1 the remote address, 5 the protocol, 7 the path. It matches a
  // part of the text, so TCP keeps the records TCP and TCP/UDP. Filters must all match: the c.exe
  // record is UDP, so TCP with c.exe leaves nothing.
  const Case cases[] = {{{u"", u"", u"", u"", u"", u"TCP"}, 2, 2},
                        {{u"", u"", u"", u"", u"", u"tcp"}, 0, 0},
                        {{u"", u"", u"", u"", u"", u"TCP", u"", u"c.exe"}, 0, 0},
                        {{u"", u"10.0.0.3"}, 1, 1},
                        {{u"", u""}, 3, 0},
                        {{}, 3, 0}};
  list.filterActive = true;
  for (const Case& entry : cases) {
    list.filters = entry.filters;
    list.Reload();
    EXPECT_EQ(list.GetItemCount(), entry.rows);
    EXPECT_EQ(list.filtered.size(), entry.filtered);
  }
  list.filters = {u"", u"", u"", u"", u"", u"tcp"};
  list.filterActive = false;
  list.Reload();
  EXPECT_EQ(list.GetItemCount(), 3) << "the switch off shows every record";
}

TEST_F(LogListsTest, TheContextMenuActsOnTheRowTheUserSees) {
  AddConnections();
  RecordingConnections& list = Open<RecordingConnections>();
  list.filterActive = true;
  list.filters = {u"", u"10.0.0.2"};
  list.Reload();
  Select(list, {0});
  list.SendMessage(WM_APP + 3, reinterpret_cast<WPARAM>(u"trace"), 0);
  list.RunCommand(u"ip_details");
  EXPECT_EQ(list.geoIp, (std::vector<std::u16string>{u"10.0.0.2 trace", u"10.0.0.2 summary"}));
  bool enabled = true;
  list.SendMessage(WM_APP + 4, reinterpret_cast<WPARAM>(u"show_app"), reinterpret_cast<LPARAM>(&enabled));
  EXPECT_FALSE(enabled) << "the shown row has no application path";
  EXPECT_TRUE(list.IsCommandEnabled(u"show_rule"));
  EXPECT_TRUE(list.IsCommandEnabled(u"copy_to_clipboard"));
  // Nothing is selected anew: row 0 now stands for the first record, which has a path, and the two
  // commands change places.
  list.filters = {};
  list.Reload();
  EXPECT_TRUE(list.IsCommandEnabled(u"show_app"));
  EXPECT_FALSE(list.IsCommandEnabled(u"show_rule"));
}

TEST_F(LogListsTest, CopyingGivesATabbedLinePerSelectedRow) {
  AddConnections();
  RecordingConnections& list = Open<RecordingConnections>();
  Select(list, {0, 2});
  const std::u16string text = list.SelectedRowsText();
  const std::u16string first(list.GetCachedItem(0)->Text(0));
  // Checked with ASSERT because back() on an empty text would be undefined.
  ASSERT_EQ(std::count(text.begin(), text.end(), u'\n'), 2);
  EXPECT_EQ(text.back(), u'\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\t'), 18);
  EXPECT_EQ(std::u16string(list.GetItemText(2, 5).GetString()), u"UDP") << "the control draws the texts it is given";
  // Searching backwards from position 0 can only match at the very start of the text.
  EXPECT_EQ(text.rfind(u"\t" + first + u"\t10.0.0.1\t443\t", 0), 0u);
  EXPECT_NE(text.find(u"\t192.168.1.2\t5000\tUDP\t"), std::u16string::npos);
}

TEST_F(LogListsTest, AFailedReadShowsNoRowsAndTheError) {
  AddConnections();
  engine_.InjectFailure("FindFirstConnectionLogRecord", 5);
  RecordingConnections& list = Open<RecordingConnections>();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(win32::RecordedMessageBoxes().size(), 1u);
  EXPECT_TRUE(list.Reload()) << "the next read works again";
  EXPECT_EQ(list.GetItemCount(), 3);
}

TEST_F(LogListsTest, AnAnnouncedCountIsTakenAtMostAtTheMaximum) {
  AddConnections();
  // With the three real records the engine announces 60,000, above the maximum of 50,000.
  ASSERT_EQ(engine_.ChangeLog("AnnounceMoreLogRecords", "59997"), 0u);
  RecordingConnections& list = Open<RecordingConnections>();
  EXPECT_EQ(list.records.size(), 50000u);
  EXPECT_EQ(list.GetItemCount(), 50000);
  EXPECT_EQ(list.GetCachedItem(2)->Text(5), u"UDP");
  EXPECT_EQ(list.GetCachedItem(3)->Text(0), u"") << "the records the engine did not deliver stay empty";
}

}  // namespace
