// The connections list over the simulated firewall: grouping, the simple view, the marks of new and ended rows,
// the flat sorted display, application paths, the detailed columns, host names and the options it reads.

#include "firewall/ui/connections/Zfw_ConListCtrl.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionsEngine.h"
#include "app/base/testing/ContextApp.h"
#include "behaviors/treelist/ZmTreeListview.h"
#include "crt/Clock.h"
#include "crt/Format.h"
#include "firewall/IpAddressParsing.h"
#include "htmlui/testing/EnginePrefix.h"
#include "suite/util/UtilControl.h"
#include "win32/MessageQueue.h"
#include "win32/testing/MessagePump.h"

namespace {

using zfw_connection_list::RowKind;
using zfw_connection_list::Zfw_ConListCtrl;
using zfw_connection_list::Zfw_ConListItem;
using Rows = std::vector<std::string>;

// Feeds connections to a simulated firewall engine as JSON text and reads back what the list
// control shows. Connections added before Open are part of the list's first fill; later ones reach
// the rows at a refresh, which RefreshAfter runs once it has moved the manual clock. Tree turns
// the rows into indented text lines for comparing whole displays, and Column reads one cell of the
// row with a given connection key. Header clicks and resolved names are sent as window messages,
// as the real controls and the resolver would send them.
constexpr int kTreeId = 1114;
constexpr int kViewId = 1115;
// The raw string keeps both backslashes because the text is pasted into JSON, where each pair
// stands for one. The list therefore sees C:\Apps\Browser.exe.
constexpr const char* kBrowser = R"(C:\\Apps\\Browser.exe)";

// The defaults describe a TCP connection that the simple view shows, so a test names just what
// matters to it. Designated initialisers must follow the order of these fields.
struct Connection {
  int key;
  int pid = 1234;
  int protocol = 6;
  int state = 4;
  std::string remote = "10.0.0.1:443";
  const char* path = kBrowser;
  int receiveRate = 0;
};

std::string Description(const Connection& c) {
  std::string text = "{\"key\": " + std::to_string(c.key) + ", \"pid\": " + std::to_string(c.pid) +
                     ", \"protocol\": " + std::to_string(c.protocol) + ", \"state\": " + std::to_string(c.state) +
                     ", \"local\": \"192.168.1.2:5000\", \"remote\": \"" + c.remote +
                     "\", \"receiveRate\": " + std::to_string(c.receiveRate);
  // A null path leaves the field out of the JSON altogether, which differs from sending an empty
  // one.
  if (c.path != nullptr) {
    text += std::string(", \"path\": \"") + c.path + "\"";
  }
  return text + "}";
}

// Copies each UTF-16 unit into one char, so the result is right for ASCII text alone.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class ConListTest : public ::testing::Test {
 protected:
  ConListTest() {
    clock_.Advance(10000);
    page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 900, 500, nullptr, nullptr);
    app_.core = &engine_.Core();
    app_.firewall = &engine_.Firewall();
  }
  ~ConListTest() override {
    // The view is null when a test has already destroyed it itself. The child goes before its
    // page, and the messages left over are discarded so that they cannot reach the next test.
    if (view_ != nullptr && view_->m_hWnd != nullptr) {
      view_->DestroyWindow();
    }
    page_.DestroyWindow();
    win32::testing::DiscardPending();
  }

  // The window has to exist before Initialise, which reads the options and fills the list from the
  // engine. UI values and injected failures must therefore be set before this call.
  Zfw_ConListCtrl& Open() {
    list_ = new Zfw_ConListCtrl;
    view_ = new ZmTreeListview(list_, kTreeId);
    EXPECT_TRUE(view_->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 500), &page_, kViewId));
    list_->Initialise(app_);
    return *list_;
  }
  // Changes the engine alone; the list learns of it at its next refresh. A failed ASSERT here
  // leaves this helper but not the calling test.
  void Add(const Connection& connection) const {
    ASSERT_EQ(engine_.Change("AddConnection", Description(connection)), 0u);
  }
  void Change(const std::string& description) const { ASSERT_EQ(engine_.Change("ChangeConnection", description), 0u); }
  void Remove(int key) const {
    ASSERT_EQ(engine_.Change("RemoveConnection", "{\"key\": " + std::to_string(key) + "}"), 0u);
  }
  void SetUiValue(const char16_t* name, int32_t value) const { engine_.Core().SetUIValue(name, &value, sizeof value); }
  // Sends the view the notification its header would send for a click. SendMessage returns after
  // it is handled, so the new order can be checked at once.
  void ClickHeader(int column) const {
    NMHEADERW click{
        .hdr = {.hwndFrom = list_->Header().GetSafeHwnd(), .idFrom = ZmTreeListview::kHeaderId, .code = HDN_ITEMCLICKW},
        .iItem = column};
    view_->SendMessage(WM_NOTIFY, ZmTreeListview::kHeaderId, reinterpret_cast<LPARAM>(&click));
  }
  void RefreshAfter(uint64_t milliseconds) {
    // The clock moves first, so the refresh judges the age of each mark by the new time.
    clock_.Advance(milliseconds);
    list_->Refresh();
  }

  // Each row indented by its depth: "app Browser.exe", "proc 1234", "con 10.0.0.1", with " [new]", " [ended]" and
  // " (collapsed)" where they apply.
  Rows Tree() const {
    Rows rows;
    Describe(list_->GetRootItem(), "", rows);
    return rows;
  }
  // Throws when no row matches, so the returned reference is always a real row. With equal texts
  // the first row in tree order wins.
  Zfw_ConListItem& RowWithText(const char16_t* text) const {
    std::vector<HTREEITEM> items;
    list_->CollectItems(items, list_->GetRootItem());
    for (const HTREEITEM item : items) {
      auto* row = dynamic_cast<Zfw_ConListItem*>(list_->GetRow(item));
      if (row != nullptr && std::u16string(row->GetText(0)) == text) {
        return *row;
      }
    }
    throw std::runtime_error("no row " + Narrow(text));
  }
  std::string Column(int key, int column) const {
    std::vector<HTREEITEM> items;
    list_->CollectItems(items, list_->GetRootItem());
    for (const HTREEITEM item : items) {
      auto* row = dynamic_cast<Zfw_ConListItem*>(list_->GetRow(item));
      // The engine puts the JSON key into the first key byte, so keys must stay below 256 to be
      // found here.
      if (row != nullptr && row->kind == RowKind::Connection && row->connection.key[0] == key) {
        return Narrow(row->GetText(column));
      }
    }
    return "(none)";
  }

  // The order of these members matters: the scoped clock needs the manual clock, and the engine
  // needs the prefix for its program folder. Destruction runs the other way round.
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  firewalltest::ConnectionsEngine engine_{prefix_.ProgramFolder()};
  apptest::ContextApp app_;
  CWnd page_;
  ZmTreeListview* view_ = nullptr;
  Zfw_ConListCtrl* list_ = nullptr;

 private:
  void Describe(HTREEITEM first, const std::string& indent, Rows& rows) const {
    // Indexed by the numeric value of RowKind, so the three words must keep the order of that
    // enum: application, process, connection.
    static const char* const kKinds[] = {"app ", "proc ", "con "};
    for (HTREEITEM item = first; item != nullptr; item = list_->GetNextSiblingItem(item)) {
      const auto* row = dynamic_cast<const Zfw_ConListItem*>(list_->GetRow(item));
      std::string line = indent + kKinds[static_cast<int>(row->kind)] + Narrow(row->GetText(0));
      // A row with its own background is either new or ended here; any colour other than kNewColor
      // reads as ended.
      if (row->ownBackground) {
        line += row->backgroundColor == Zfw_ConListCtrl::kNewColor ? " [new]" : " [ended]";
      }
      if (row->kind != RowKind::Connection && (list_->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) {
        line += " (collapsed)";
      }
      rows.push_back(line);
      Describe(list_->GetChildItem(item), indent + "  ", rows);
    }
  }
};

TEST_F(ConListTest, ConnectionsAreGroupedUnderTheirApplicationAndProcessAndTheGroupsGoWithTheirLastConnection) {
  Add({.key = 1, .pid = 10});
  Add({.key = 2, .pid = 11, .remote = "10.0.0.2:80"});
  Add({.key = 3, .pid = 10, .remote = "10.0.0.3:80"});
  Open();
  EXPECT_EQ(Tree(), (Rows{"app Browser.exe", "  proc 10", "    con 10.0.0.1", "    con 10.0.0.3", "  proc 11",
                          "    con 10.0.0.2"}));
  const HTREEITEM application = list_->GetRootItem();
  // Stands for a collapse by the user: the row is closed and then marked so that a later refresh
  // leaves it closed when a connection joins the group.
  list_->Expand(application, TVE_COLLAPSE);
  list_->MarkCollapsed(application);
  Add({.key = 4, .pid = 12, .remote = "10.0.0.4:80"});
  RefreshAfter(100);
  EXPECT_EQ(Tree().front(), "app Browser.exe (collapsed)") << "the user's collapse outlives a new connection";
  list_->Expand(application, TVE_EXPAND);
  Remove(2);
  Remove(4);
  // Two refreshes are needed. The first sees the removals and starts the rows' time as ended; the
  // second, 1001 ms later, is past the 1000 ms limit and drops them with the process rows they
  // leave empty.
  RefreshAfter(100);
  RefreshAfter(1001);
  EXPECT_EQ(Tree(), (Rows{"app Browser.exe", "  proc 10", "    con 10.0.0.1", "    con 10.0.0.3"}));
  Remove(1);
  Remove(3);
  RefreshAfter(100);
  RefreshAfter(1001);
  EXPECT_EQ(Tree(), Rows{});
}

TEST_F(ConListTest, TheSimpleViewShowsEstablishedTcpAndActiveUdpAndLetsALeavingRowGoGreyThenGo) {
  // Protocol and state decide together: 6 with 4 and 17 with 15 show, while 17 with 4 stays
  // hidden, so state 4 alone is not enough.
  Add({.key = 1, .protocol = 6, .state = 4, .remote = "10.0.0.1:1"});
  Add({.key = 2, .protocol = 6, .state = 5, .remote = "10.0.0.2:1"});
  Add({.key = 3, .protocol = 17, .state = 15, .remote = "10.0.0.3:1"});
  Add({.key = 4, .protocol = 17, .state = 4, .remote = "10.0.0.4:1"});
  Add({.key = 5, .protocol = 6, .state = 12, .remote = "10.0.0.5:1"});
  Open();
  EXPECT_EQ(Tree(), (Rows{"app Browser.exe", "  proc 1234", "    con 10.0.0.1", "    con 10.0.0.3"}));
  // The two changes cross: key 2 moves into a state the view shows but had been hidden, and key 1
  // moves out of one and turns grey. The 1000 ms count from the refresh that noticed the change.
  Change(R"({"key": 2, "state": 4})");
  Change(R"({"key": 1, "state": 5})");
  RefreshAfter(100);
  EXPECT_EQ(Tree(), (Rows{"app Browser.exe", "  proc 1234", "    con 10.0.0.1 [ended]", "    con 10.0.0.3"}))
      << "a state-5 connection never shows, not even when it changes";
  RefreshAfter(1000);
  EXPECT_EQ(Tree().size(), 4u) << "1000 ms is not more than 1000 ms";
  RefreshAfter(1);
  EXPECT_EQ(Tree(), (Rows{"app Browser.exe", "  proc 1234", "    con 10.0.0.3"}));
}

TEST_F(ConListTest, OnlyConnectionsReportedAfterTheFillAreMarkedNewAndOnlyForASecond) {
  Add({.key = 1});
  Open();
  EXPECT_EQ(Tree().back(), "    con 10.0.0.1");
  // Added after the fill, so it gets the mark at the refresh 10 ms later. The mark is still there
  // at an age of exactly 1000 ms and gone at 1001.
  Add({.key = 2, .remote = "10.0.0.2:1"});
  RefreshAfter(10);
  EXPECT_EQ(Tree().back(), "    con 10.0.0.2 [new]");
  RefreshAfter(1000);
  EXPECT_EQ(Tree().back(), "    con 10.0.0.2 [new]");
  RefreshAfter(1);
  EXPECT_EQ(Tree().back(), "    con 10.0.0.2");
}

TEST_F(ConListTest, AHeaderClickShowsTheFlatListSortedByItsColumnAndColumnZeroGroupsAgain) {
  Add({.key = 1, .remote = "10.0.0.1:1", .receiveRate = 50});
  Add({.key = 2, .remote = "10.0.0.2:1", .receiveRate = 0});
  Add({.key = 3, .remote = "10.0.0.3:1", .receiveRate = 700});
  Add({.key = 4, .remote = "10.0.0.4:1", .receiveRate = 9});
  Open();
  // The first click on the rate column puts the largest first: 700, 50, 9, 0. The second turns the
  // order to 9, 50, 700, yet the zero stays at the end.
  ClickHeader(6);
  EXPECT_TRUE(list_->FlatDisplay());
  EXPECT_EQ(Tree(), (Rows{"con Browser.exe - 10.0.0.3", "con Browser.exe - 10.0.0.1", "con Browser.exe - 10.0.0.4",
                          "con Browser.exe - 10.0.0.2"}));
  ClickHeader(6);
  EXPECT_EQ(Tree(), (Rows{"con Browser.exe - 10.0.0.4", "con Browser.exe - 10.0.0.1", "con Browser.exe - 10.0.0.3",
                          "con Browser.exe - 10.0.0.2"}))
      << "smallest first, the zero still last";
  Change(R"({"key": 4, "receiveRate": 800})");
  RefreshAfter(10);
  EXPECT_EQ(Tree().front(), "con Browser.exe - 10.0.0.1") << "a changed sort value sorts again at the refresh's end";
  ClickHeader(0);
  EXPECT_FALSE(list_->FlatDisplay());
  const Rows grouped = Tree();
  EXPECT_EQ(grouped.front(), "app Browser.exe");
  // A second click on column zero must change nothing: the groups stay as they are and the
  // direction remains -1.
  ClickHeader(0);
  EXPECT_EQ(Tree(), grouped);
  EXPECT_EQ(list_->Header().sortDirection, -1);
}

TEST_F(ConListTest, AProcessWithoutAPathIsFiledUnderItsIdAndTheFullPathOptionLabelsApplications) {
  Add({.key = 1});
  // Both name calls fail during the fill, so process 1234 has no path and its application row is
  // labelled with the id. The process added later does get its path.
  engine_.InjectFailure("Firewall::GetConnectionProcessName", 5);
  engine_.InjectFailure("Firewall::GetProcessName", 5);
  Open();
  EXPECT_EQ(Tree().front(), "app Unknown:1234");
  Add({.key = 2, .pid = 77, .remote = "10.0.0.2:1"});
  RefreshAfter(10);
  EXPECT_EQ(Tree()[0], "app Browser.exe");
  // Each application takes three rows here (application, process, connection), so the second one
  // starts at index 3.
  EXPECT_EQ(Tree()[3], "app Unknown:1234");
  list_->SetFullPath(true);
  EXPECT_EQ(Tree()[0], "app C:\\Apps\\Browser.exe");
  ClickHeader(6);
  // In the flat display the option cannot be changed, so it keeps the true set before the header
  // click.
  list_->SetFullPath(false);
  EXPECT_TRUE(list_->FullPath()) << "the flat display has no application rows to label";
}

TEST_F(ConListTest, TheDetailedViewShowsListeningRowsAndTheColumnsTheSimpleViewHides) {
  Add({.key = 1, .protocol = 17, .state = 17, .remote = "0.0.0.0:0"});
  Zfw_ConListCtrl& list = Open();
  std::vector<int> widths;
  for (int column = 0; column < 10; ++column) {
    widths.push_back(list.Header().GetColumnWidth(column));
  }
  for (const int hidden : {3, 4, 5, 7, 9}) {
    EXPECT_EQ(widths[static_cast<size_t>(hidden)], 0) << hidden;
  }
  list.SetDetailsView(true);
  EXPECT_EQ(Column(1, 0), "*.*");
  EXPECT_EQ(Column(1, 1), "*");
  EXPECT_EQ(Column(1, 2), "UDP");
  EXPECT_EQ(Column(1, 3), "192.168.1.2");
  list.SetDetailsView(false);
  // The second switch to the simple view finds the columns already at width 0. It must not
  // remember that 0 as the width to restore.
  list.SetDetailsView(false);
  list.SetDetailsView(true);
  for (const int shown : {3, 4, 5, 7, 9}) {
    EXPECT_GT(list.Header().GetColumnWidth(shown), 0) << shown << " keeps its width through two simple views";
  }
}

TEST_F(ConListTest, NamesComeFromTheResolverForTheRowsRemoteAddressOnly) {
  suite::util::SetHostName(u"10.0.0.9", u"files.example");
  SetUiValue(u"fw_conlist_resolve_names", 1);
  Add({.key = 1, .remote = "10.0.0.9:80"});
  Open();
  EXPECT_EQ(Column(1, 0), "10.0.0.9") << "asked, not known yet";
  MSG message{};
  // The name arrives as a message from the resolver's worker. The column is read before each wait,
  // so the loop does not block again once the name is shown.
  while (Column(1, 0) != "files.example" && GetMessageW(&message, nullptr, 0, 0)) {
    DispatchMessageW(&message);
  }
  Add({.key = 2, .remote = "10.0.0.9:81"});
  RefreshAfter(10);
  EXPECT_EQ(Column(2, 0), "files.example") << "from the cache at once";

  // Plays the resolver: it hands a result straight to the list, which owns the request from then
  // on. Endpoint 1 means the remote address and 0 the local one.
  const auto post = [&](const char16_t* address, int32_t endpoint, int key) {
    auto* result = new Zfw_ResolveRequest{.address = {}, .name = u"other.example", .endpoint = endpoint};
    ParseIpAddress(address, result->address);
    result->connectionKey[0] = static_cast<uint8_t>(key);
    list_->SendMessage(WM_APP, kResolvedNameNotification, reinterpret_cast<LPARAM>(result));
  };
  post(u"10.0.0.8", 1, 1);
  EXPECT_EQ(Column(1, 0), "files.example") << "a name of another address changes nothing";
  post(u"192.168.1.2", 0, 1);
  EXPECT_EQ(Column(1, 3), "other.example") << "the local address's name goes to its own column";
  post(u"10.0.0.9", 1, 99);
  EXPECT_EQ(Column(1, 0), "files.example") << "a name for a row that is gone is dropped";

  list_->SetResolveNames(false);
  EXPECT_EQ(Column(1, 0), "10.0.0.9");
  // No messages are pumped after switching the option back on, so both names have to come from the
  // cache.
  list_->SetResolveNames(true);
  EXPECT_EQ(Column(1, 0), "files.example");
  EXPECT_EQ(Column(2, 0), "files.example");
}

TEST_F(ConListTest, AnAddForAListedKeyUpdatesItsRow) {
  Add({.key = 1, .receiveRate = 5});
  Zfw_ConListCtrl& list = Open();
  ZfwConnection again = RowWithText(u"10.0.0.1").connection;
  again.receiveRate = 6;
  // Calls the list's handler directly with a copy of a listed connection. The count stays at 3
  // (application, process, connection) and the row shows the new rate.
  list.OnConnectionAdded(&again);
  EXPECT_EQ(Tree().size(), 3u);
  EXPECT_EQ(Column(1, 6), "6");
}

TEST_F(ConListTest, TheUiValuesSetTheOptionsAtInitialiseAndAreNeverWritten) {
  SetUiValue(u"fw_conlist_view_mode", 1);
  SetUiValue(u"fw_conlist_full_path", 1);
  SetUiValue(u"fw_conlist_resolve_names", 0);
  Zfw_ConListCtrl& list = Open();
  // The journal is searched from this point on, because the values set above go through the same
  // engine.
  const size_t before = engine_.Journal().size();
  EXPECT_TRUE(list.DetailsView());
  EXPECT_TRUE(list.FullPath());
  EXPECT_FALSE(list.ResolveNames());
  list.SetDetailsView(false);
  list.SetFullPath(false);
  list.SetResolveNames(true);
  // Closing the window is part of the check: the options changed above must not be saved then
  // either. The pointer is cleared so that the fixture does not destroy the view again.
  view_->DestroyWindow();
  view_ = nullptr;
  EXPECT_EQ(engine_.Journal().find("SetUIValue(", before), std::string::npos) << engine_.Journal();
}

}  // namespace
