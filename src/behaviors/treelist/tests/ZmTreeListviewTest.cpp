/*
 * Drives a real view with a stub list inside a popup page and checks what ends up in the header,
 * the bar and the list. Open creates the window, which runs the whole creation path before it
 * returns; the tests then send messages straight to the view and read the state back, since
 * SendMessage returns only when the handlers are done. The view deletes the list and itself with
 * its window, so the fixture holds both by plain pointers.
 */
#include "behaviors/treelist/ZmTreeListview.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behaviors/treelist/ZmTreeList.h"
#include "firewall/ZmTreeListItem.h"
#include "mfc/CDC.h"
#include "utilities/UiFont.h"
#include "win32/Display.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr int kTreeId = 1114;
constexpr int kViewId = 1115;

// A row with one text per column.
class TextRow : public ZmTreeListItem {
 public:
  explicit TextRow(std::vector<std::u16string> texts) : ZmTreeListItem(-1), texts_(std::move(texts)) {}
  LPCTSTR GetText(int column) const override {
    // A column past the row's texts gives null rather than an empty string. The pointer stays good
    // as long as the row does, because texts_ is not changed after construction.
    return column >= 0 && static_cast<size_t>(column) < texts_.size() ? texts_[static_cast<size_t>(column)].c_str()
                                                                      : nullptr;
  }

 private:
  std::vector<std::u16string> texts_;
};

// A list with the given titles and rows; it notes its hooks and its destruction.
class TestList : public ZmTreeList {
 public:
  TestList(std::vector<std::u16string> titles, std::vector<std::vector<std::u16string>> rows, bool* destroyed)
      : titles_(std::move(titles)), rows_(std::move(rows)), destroyed_(destroyed) {
    // Counts as pixels at 96 DPI; OnCreate scales it in place, so tests read the scaled value
    // after Open.
    headerHeight = 34;
  }
  ~TestList() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }
  void InitColumns() override {
    columnTitles = titles_;
    log.push_back("columns");
  }
  void FillItems() override {
    log.push_back("fill");
    for (auto& texts : rows_) {
      InsertItem(texts[0].c_str(), 0, TVI_ROOT, TVI_LAST, new TextRow(texts));
    }
  }
  void LoadIcons() override { log.push_back("icons"); }
  void ShowSelection(HTREEITEM) override { log.push_back("selection"); }
  BOOL SortItems(int column, BOOL ascending) override {
    // The flag is back to 0 by the time the click returns, so it has to be noted while the sort
    // runs. Nothing is reordered.
    log.push_back("sort " + std::to_string(column) + (ascending ? " ascending" : " descending") +
                  (redrawSuspended != 0 ? " suspended" : ""));
    return TRUE;
  }

  std::vector<std::string> log;

 private:
  std::vector<std::u16string> titles_;
  std::vector<std::vector<std::u16string>> rows_;
  bool* destroyed_;
};

// A page window that notes the notifications that reach it.
class Page : public CWnd {
 public:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Copies the fields, because the sender's structure need not outlive the message.
    seen.push_back({wParam, header->idFrom, header->code});
    return CWnd::OnNotify(wParam, lParam, result);
  }
  struct Seen {
    WPARAM wParam;
    UINT_PTR from;
    UINT code;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
};

class TreeListviewTest : public testing::Test {
 protected:
  void SetUp() override {
    page_.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
  }
  void TearDown() override {
    // The view deletes itself with its window, so a test that destroys it must set view_ to null
    // before teardown, or this would read freed memory.
    if (view_ != nullptr && view_->m_hWnd != nullptr) {
      view_->DestroyWindow();
    }
    page_.DestroyWindow();
    win32::testing::DiscardPending();
  }

  void Open(std::vector<std::u16string> titles, std::vector<std::vector<std::u16string>> rows, int width, int height) {
    list_ = new TestList(std::move(titles), std::move(rows), &listDestroyed_);
    view_ = new ZmTreeListview(list_, kTreeId);
    // A failed ASSERT_TRUE returns only from Open; the calling test runs on.
    ASSERT_TRUE(view_->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, width, height), &page_,
                                kViewId));
  }

  void SetColumnWidth(int column, int width) {
    HDITEMW item{.mask = HDI_WIDTH, .cxy = width};
    // The header reports the change to the view, so the layout is already updated when this
    // returns.
    list_->Header().SetItem(column, &item);
  }

  CRect HeaderRect() const {
    CRect header;
    list_->Header().GetWindowRect(&header);
    // In view coordinates the left edge equals the scroll offset, such as -6 after one step to the
    // right.
    view_->ScreenToClient(&header);
    return header;
  }

  int TreeWidth() const {
    CRect client;
    list_->GetClientRect(&client);
    return client.Width();
  }

  void Scroll(UINT code, int thumb = 0) {
    // The code travels in the low word and the thumb position in the high one, as Windows sends
    // them.
    view_->SendMessage(WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(view_->scrollBar.m_hWnd));
  }

  void ClickHeader(int column) {
    NMHEADERW click{};
    // The view knows the header by idFrom, not by the window handle, so the id has to be right
    // here.
    click.hdr = {list_->Header().m_hWnd, ZmTreeListview::kHeaderId, HDN_ITEMCLICKW};
    click.iItem = column;
    view_->SendMessage(WM_NOTIFY, ZmTreeListview::kHeaderId, reinterpret_cast<LPARAM>(&click));
  }

  Page page_;
  TestList* list_ = nullptr;
  ZmTreeListview* view_ = nullptr;
  bool listDestroyed_ = false;
};

TEST_F(TreeListviewTest, CreatesTreeHeaderAndBarWithTheirStylesAndIds) {
  Open({u"Name", u"Size"}, {{u"one", u"1"}}, 400, 200);
  // WS_CHILD, WS_VISIBLE and WS_TABSTOP make 0x50010000; the tree's buttons (1), root lines (4)
  // and disabled dragging (0x10) add 0x15.
  EXPECT_EQ(list_->GetStyle(), 0x50010015U);
  EXPECT_EQ(list_->GetDlgCtrlID(), kTreeId);
  EXPECT_EQ(list_->Header().GetStyle() & 0x50000002U, 0x50000002U);
  EXPECT_EQ(list_->Header().GetDlgCtrlID(), 666);
  EXPECT_GE(view_->scrollBar.GetDlgCtrlID(), 10000);
  // Icons come first because they are loaded before the header exists; the selection comes last,
  // once rows and widths are set.
  EXPECT_EQ(list_->log, (std::vector<std::string>{"icons", "columns", "fill", "selection"}));
  EXPECT_EQ(list_->Header().columnCount, 2);
  EXPECT_TRUE(list_->Header().multiLineTitles);
}

TEST_F(TreeListviewTest, NarrowColumnsShowNoBarAndTheHeaderSpansTheView) {
  Open({u"Name", u"Size"}, {{u"one", u"1"}}, 400, 200);
  EXPECT_FALSE(view_->scrollBar.IsWindowVisible());
  EXPECT_EQ(list_->horizontalOffset, 0);
  EXPECT_EQ(HeaderRect().left, 0);
  EXPECT_GE(HeaderRect().Width(), 400);
}

TEST_F(TreeListviewTest, WideColumnsGiveAHeaderOfWholeTreeWidthsWhenScrolled) {
  Open({u"Name"}, {{u"one"}}, 300, 200);
  SetColumnWidth(0, 1000);
  EXPECT_TRUE(view_->scrollBar.IsWindowVisible());
  ASSERT_EQ(TreeWidth(), 300);
  Scroll(SB_LINERIGHT);
  // The header takes 1000 / 300 + 1 = 4 tree widths of 300. This width comes from the scroll,
  // since widening a column with the bar shown does not place the header anew.
  EXPECT_EQ(HeaderRect().Width(), 1200);
  EXPECT_EQ(HeaderRect().left, -6);
  EXPECT_EQ(list_->horizontalOffset, -6);
}

struct ScrollCase {
  const char* what;
  int from;
  UINT code;
  int thumb;
  int to;
};

void PrintTo(const ScrollCase& scroll, std::ostream* out) { *out << scroll.what; }

class ScrollCodesTest : public TreeListviewTest, public testing::WithParamInterface<ScrollCase> {};

// 1000 pixels of columns in a tree of 300: the last position L − 1 is 700.
TEST_P(ScrollCodesTest, MoveTheTreeAndTheBar) {
  const ScrollCase& scroll = GetParam();
  Open({u"Name"}, {{u"one"}}, 300, 200);
  SetColumnWidth(0, 1000);
  // Moves only the bar and sends no scroll message, so the offset checked below can come only from
  // the handler.
  view_->scrollBar.SetScrollPos(scroll.from);
  Scroll(scroll.code, scroll.thumb);
  EXPECT_EQ(view_->scrollBar.GetScrollPos(), scroll.to);
  EXPECT_EQ(list_->horizontalOffset, -scroll.to);
}

// Thumb 699 rounds up to (116 + 1) * 6 = 702 before it is cut to 700. In the last case the
// position stays 42, but the offset still has to become -42.
INSTANTIATE_TEST_SUITE_P(Table, ScrollCodesTest,
                         testing::Values(ScrollCase{"thumb 13 goes to the next step", 0, SB_THUMBTRACK, 13, 18},
                                         ScrollCase{"thumb 0 stays at 0", 100, SB_THUMBPOSITION, 0, 0},
                                         ScrollCase{"thumb near the end is clamped", 0, SB_THUMBTRACK, 699, 700},
                                         ScrollCase{"line left stops at 0", 3, SB_LINELEFT, 0, 0},
                                         ScrollCase{"line right stops at L - 1", 698, SB_LINERIGHT, 0, 700},
                                         ScrollCase{"page left stops at 0", 200, SB_PAGELEFT, 0, 0},
                                         ScrollCase{"page right by the tree's width", 100, SB_PAGERIGHT, 0, 400},
                                         ScrollCase{"page right stops at L - 1", 600, SB_PAGERIGHT, 0, 700},
                                         ScrollCase{"left end", 500, SB_LEFT, 0, 0},
                                         ScrollCase{"right end", 5, SB_RIGHT, 0, 700},
                                         ScrollCase{"other codes change nothing", 42, SB_ENDSCROLL, 0, 42}));

struct SortCase {
  int column;
  int direction;
  int clicked;
  int newColumn;
  int newDirection;
  const char* sorted;
};

void PrintTo(const SortCase& sort, std::ostream* out) { *out << sort.sorted; }

class HeaderClickTest : public TreeListviewTest, public testing::WithParamInterface<SortCase> {};

TEST_P(HeaderClickTest, SortsWithRedrawSuspended) {
  const SortCase& sort = GetParam();
  Open({u"Name", u"Size", u"Kind"}, {{u"one", u"1", u"a"}}, 400, 200);
  list_->Header().sortColumn = sort.column;
  list_->Header().sortDirection = sort.direction;
  // Creation has already logged its hooks and may have sent the page notifications, so both
  // records start afresh.
  list_->log.clear();
  page_.seen.clear();
  ClickHeader(sort.clicked);
  EXPECT_EQ(list_->Header().sortColumn, sort.newColumn);
  EXPECT_EQ(list_->Header().sortDirection, sort.newDirection);
  EXPECT_EQ(list_->log, (std::vector<std::string>{sort.sorted}));
  EXPECT_EQ(list_->redrawSuspended, 0);
  EXPECT_TRUE(page_.seen.empty()) << "the view handled the click";
}

// The first two numbers are the column and direction before the click. Direction -1 counts as not
// ascending, so a click on the same column makes it 0, as it does for 1.
INSTANTIATE_TEST_SUITE_P(Table, HeaderClickTest,
                         testing::Values(SortCase{1, 0, 1, 1, 1, "sort 1 descending suspended"},
                                         SortCase{1, 1, 1, 1, 0, "sort 1 ascending suspended"},
                                         SortCase{1, -1, 1, 1, 0, "sort 1 ascending suspended"},
                                         SortCase{1, 1, 2, 2, 0, "sort 2 ascending suspended"}));

// Fully right is 1000 - 300 = 700. With 900 pixels left the offset must become 300 - 900 = -600,
// so that the header's left edge plus 900 is again the tree's width.
TEST_F(TreeListviewTest, NarrowingAColumnScrolledFullyRightKeepsTheLastColumnAtTheTreesEdge) {
  Open({u"Name", u"Size"}, {{u"one", u"1"}}, 300, 200);
  SetColumnWidth(0, 500);
  SetColumnWidth(1, 500);
  Scroll(SB_RIGHT);
  SetColumnWidth(1, 400);
  EXPECT_EQ(list_->Header().totalWidth, 900);
  EXPECT_EQ(list_->horizontalOffset, TreeWidth() - 900);
  EXPECT_EQ(HeaderRect().left + 900, TreeWidth());
}

TEST_F(TreeListviewTest, OtherNotificationsReachTheParentUnchanged) {
  Open({u"Name"}, {{u"one"}}, 300, 200);
  page_.seen.clear();
  NMHDR fromTree{list_->m_hWnd, static_cast<UINT_PTR>(kTreeId), NM_CLICK};
  view_->SendMessage(WM_NOTIFY, kTreeId, reinterpret_cast<LPARAM>(&fromTree));
  NMHEADERW fromHeader{};
  // Comes from the header but is neither a click nor a reported item change, so it has to be
  // passed on as well.
  fromHeader.hdr = {list_->Header().m_hWnd, ZmTreeListview::kHeaderId, HDN_ENDTRACKW};
  view_->SendMessage(WM_NOTIFY, ZmTreeListview::kHeaderId, reinterpret_cast<LPARAM>(&fromHeader));
  EXPECT_EQ(page_.seen,
            (std::vector<Page::Seen>{{kTreeId, static_cast<UINT_PTR>(kTreeId), NM_CLICK},
                                     {ZmTreeListview::kHeaderId, ZmTreeListview::kHeaderId, HDN_ENDTRACKW}}));
}

TEST_F(TreeListviewTest, AutoSizeTakesTheWidestVisibleItemPlus50) {
  Open({u"Name"}, {{u"a"}, {u"a much longer name"}}, 400, 200);
  CClientDC dc(view_);
  CFont font;
  // Must match the font the view measured with in OnCreate, or the widths would differ.
  CreateUIFont(font, 90);
  CFont* previous = dc.SelectObject(&font);
  HTREEITEM second = list_->GetNextSiblingItem(list_->GetRootItem());
  const int widest = list_->GetItemColumnWidth(second, 0, &dc);
  dc.SelectObject(previous);
  EXPECT_EQ(list_->Header().GetColumnWidth(0), widest + 50);
}

TEST_F(TreeListviewTest, AutoSizeWithoutRowsTakesTheSavedWidthPlus50) {
  Open({u"Name", u"Size"}, {}, 400, 200);
  CClientDC dc(view_);
  CFont font;
  CreateUIFont(font, 90);
  CFont* previous = dc.SelectObject(&font);
  const int title = list_->GetColumnTitleWidth(1, &dc);
  dc.SelectObject(previous);
  // InsertHeaderColumns stored the title's width here, no width having been restored, and
  // AutoSizeColumns adds its 50 without writing the sum back.
  EXPECT_EQ(list_->Header().savedWidths[1], title);
  EXPECT_EQ(list_->Header().GetColumnWidth(1), title + 50);
  // Both indices lie outside the two titles, and that check comes before dc is used, so the font
  // selected by now does not matter.
  EXPECT_EQ(list_->GetColumnTitleWidth(2, &dc), 0);
  EXPECT_EQ(list_->GetColumnTitleWidth(-1, &dc), 0);
}

TEST_F(TreeListviewTest, TheHeaderIs51PixelsHighAt144Dpi) {
  win32::Display display;
  display.dpi = 144;
  // Has to be in force before Open, because the height is scaled during creation: 34 * 144 / 96 =
  // 51.
  win32::ScopedDisplay scoped(display);
  Open({u"Name"}, {{u"one"}}, 400, 200);
  EXPECT_EQ(list_->headerHeight, 51);
  EXPECT_EQ(HeaderRect().Height(), 51);
}

TEST_F(TreeListviewTest, CollapsingAnItemMarksItsRow) {
  Open({u"Name"}, {}, 400, 200);
  HTREEITEM parent = list_->InsertItem(u"group", 0, TVI_ROOT, TVI_LAST, new TextRow({u"group"}));
  // An item without children would not expand, and the collapse would have nothing to undo.
  list_->InsertItem(u"child", 0, parent, TVI_LAST, new TextRow({u"child"}));
  auto* row = static_cast<ZmTreeListItem*>(list_->GetRow(parent));
  list_->Expand(parent, TVE_EXPAND);
  list_->OnItemToggled(parent);
  EXPECT_EQ(row->flags & ZmTreeListItem::kCollapsedByUser, 0U) << "expanding marks nothing";
  list_->Expand(parent, TVE_COLLAPSE);
  list_->OnItemToggled(parent);
  EXPECT_EQ(row->flags & ZmTreeListItem::kCollapsedByUser, ZmTreeListItem::kCollapsedByUser);
}

TEST_F(TreeListviewTest, CreationWithoutATreeListFailsAndTheViewGoes) {
  // Held in a local and not in view_: OnCreate returns -1, the view deletes itself, and TearDown
  // must not read it.
  auto* view = new ZmTreeListview(nullptr, kTreeId);
  EXPECT_FALSE(view->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &page_, kViewId));
}

TEST_F(TreeListviewTest, ViewAndListAreDeletedWithTheWindow) {
  Open({u"Name"}, {{u"one"}}, 300, 200);
  view_->DestroyWindow();
  // TearDown would otherwise follow a pointer to the deleted view. The flag checked next lives in
  // the fixture, so it outlasts the list.
  view_ = nullptr;
  EXPECT_TRUE(listDestroyed_);
}

}  // namespace
