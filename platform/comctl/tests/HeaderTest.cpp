/*
 * Tests the header control by message: hit testing, dragging dividers, clicks, display order, text
 * and layout. The fixture's columns give known edges, and the host records the notifications and
 * can refuse one through `answers`. Many tests compare the complete list of codes, so an extra or
 * missing notification fails them just as a wrong width does.
 */
#include "comctl/Header.h"

#include <gtest/gtest.h>

#include "ControlTestHost.h"

namespace {

using comctltest::ControlTestHost;

// Three columns of 100, 80 and 60 in a header 300 wide: edges at 100, 180 and 240.
class HeaderTest : public ::testing::Test {
 protected:
  // Inserting at the current count appends, so index and display order agree at first.
  void SetUp() override {
    header_ = host_.MakeControl(WC_HEADERW, HDS_BUTTONS, RECT{0, 0, 300, 20});
    for (int width : {100, 80, 60}) {
      Insert(Count(), width, nullptr);
    }
  }

  // `order` counts only when HDI_ORDER is in `extraMask`; otherwise the mask leaves it out. The
  // cast is needed because the structure's text pointer also serves for reading text back, and so
  // is not const.
  int Insert(int index, int width, const char16_t* text, UINT extraMask = 0, int order = 0) {
    HDITEMW item{
        .mask = HDI_WIDTH | HDI_TEXT | extraMask, .cxy = width, .pszText = const_cast<LPWSTR>(text), .iOrder = order};
    return static_cast<int>(
        SendMessageW(header_, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  int Count() { return static_cast<int>(SendMessageW(header_, HDM_GETITEMCOUNT, 0, 0)); }
  int Width(int index) {
    HDITEMW item{.mask = HDI_WIDTH};
    SendMessageW(header_, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  }
  RECT Rect(int index) {
    RECT rect{};
    SendMessageW(header_, HDM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
    return rect;
  }

  ControlTestHost host_;
  HWND header_ = nullptr;
};

// A divider reaches to both sides of its edge and belongs to the column on its left: around edge
// 100, x = 99 and x = 104 are divider 0, while 105 is already column 1. Past the last edge at 240
// but inside the control is "nowhere"; 300 and 20, equal to the width and height, are already
// outside.
TEST_F(HeaderTest, HitTestsFindItemsDividersAndOutsides) {
  struct Case {
    POINT point;
    UINT flags;
    int item;
  };
  for (const Case& c :
       {Case{{50, 10}, HHT_ONHEADER, 0}, Case{{99, 10}, HHT_ONDIVIDER, 0}, Case{{104, 10}, HHT_ONDIVIDER, 0},
        Case{{105, 10}, HHT_ONHEADER, 1}, Case{{183, 5}, HHT_ONDIVIDER, 1}, Case{{238, 5}, HHT_ONDIVIDER, 2},
        Case{{270, 10}, HHT_NOWHERE, -1}, Case{{-1, 10}, HHT_TOLEFT, -1}, Case{{300, 10}, HHT_TORIGHT, -1},
        Case{{50, -1}, HHT_ABOVE, -1}, Case{{50, 20}, HHT_BELOW, -1}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    HDHITTESTINFO test{.pt = c.point};
    EXPECT_EQ(SendMessageW(header_, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&test)), c.item);
    EXPECT_EQ(test.flags, c.flags);
    EXPECT_EQ(test.iItem, c.item);
  }
}

// The press lands one pixel right of the edge, and that offset is kept: moving from 101 to 131
// adds 30, so the width becomes 130, not 131. The release at the same point causes no second
// change.
TEST_F(HeaderTest, DraggingADividerChangesTheWidthThroughTheNotifications) {
  comctltest::Press(header_, 101, 10);
  comctltest::Move(header_, 131, 10);
  comctltest::Release(header_, 131, 10);
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{HDN_BEGINTRACKW, HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW, HDN_ENDTRACKW}));
  EXPECT_EQ(host_.reports[1].width, 130);
  EXPECT_EQ(host_.reports[2].width, 130);
  EXPECT_EQ(host_.reports[2].item, 0);
  EXPECT_EQ(Width(0), 130);
  EXPECT_EQ(Rect(1).left, 130);
}

// TRUE for the changing notification refuses the new width, so no "changed" follows, yet the drag
// still ends with its own notification.
TEST_F(HeaderTest, ARefusedChangeKeepsTheWidth) {
  host_.answers[HDN_ITEMCHANGINGW] = TRUE;
  comctltest::Press(header_, 100, 10);
  comctltest::Move(header_, 150, 10);
  comctltest::Release(header_, 150, 10);
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{HDN_BEGINTRACKW, HDN_ITEMCHANGINGW, HDN_ENDTRACKW}));
  EXPECT_EQ(Width(0), 100);
}

// Refusing the start cancels the whole drag: the move and the release then report nothing, not
// even an end.
TEST_F(HeaderTest, ARefusedTrackDragsNothing) {
  host_.answers[HDN_BEGINTRACKW] = TRUE;
  comctltest::Press(header_, 100, 10);
  comctltest::Move(header_, 150, 10);
  comctltest::Release(header_, 150, 10);
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{HDN_BEGINTRACKW}));
  EXPECT_EQ(Width(0), 100);
}

// Column 1 spans 100 to 180, so 120 to 150 stays on it and counts. The second release, at 20, is
// over column 0 and gives no click.
TEST_F(HeaderTest, AClickReleasedOverThePressedItemReportsIt) {
  comctltest::Press(header_, 120, 10);
  comctltest::Release(header_, 150, 10);
  comctltest::Press(header_, 120, 10);
  comctltest::Release(header_, 20, 10);
  ASSERT_EQ(host_.Codes(), (std::vector<UINT>{HDN_ITEMCLICKW}));
  EXPECT_EQ(host_.reports[0].item, 1);
}

// The second header lacks HDS_BUTTONS; the fixture's own has it.
TEST_F(HeaderTest, WithoutButtonsAClickReportsNothing) {
  HWND plain = host_.MakeControl(WC_HEADERW, 0, RECT{0, 30, 300, 50}, 101);
  HDITEMW item{.mask = HDI_WIDTH, .cxy = 100};
  SendMessageW(plain, HDM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  comctltest::Press(plain, 50, 10);
  comctltest::Release(plain, 50, 10);
  EXPECT_TRUE(host_.reports.empty());
}

TEST_F(HeaderTest, SettingAWidthNotifiesAsDraggingDoes) {
  HDITEMW item{.mask = HDI_WIDTH, .cxy = 40};
  EXPECT_TRUE(SendMessageW(header_, HDM_SETITEMW, 2, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(host_.Codes(), (std::vector<UINT>{HDN_ITEMCHANGINGW, HDN_ITEMCHANGEDW}));
  EXPECT_EQ(Width(2), 40);
  // Index 3 is one past the last column, so the message fails.
  EXPECT_FALSE(SendMessageW(header_, HDM_SETITEMW, 3, reinterpret_cast<LPARAM>(&item)));
}

// Index and place on screen are separate. The new column has index 1 but is shown first, so column
// 0 starts at 50.
TEST_F(HeaderTest, DisplayOrderPlacesItemsAndSurvivesDeletion) {
  EXPECT_EQ(Insert(1, 50, u"first", HDI_ORDER, 0), 1);  // index 1, shown first
  int order[4] = {};
  ASSERT_TRUE(SendMessageW(header_, HDM_GETORDERARRAY, 4, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(std::vector<int>(order, order + 4), (std::vector<int>{1, 0, 2, 3}));
  EXPECT_EQ(Rect(1).left, 0);
  EXPECT_EQ(Rect(0).left, 50);
  EXPECT_EQ(SendMessageW(header_, HDM_ORDERTOINDEX, 0, 0), 1);

  // Deleting column 0 moves the higher indexes down by one, and the order array must follow. Left
  // are widths 50, 80 and 60 in order, so column 2 starts at 130.
  ASSERT_TRUE(SendMessageW(header_, HDM_DELETEITEM, 0, 0));
  ASSERT_TRUE(SendMessageW(header_, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Rect(2).left, 130);

  // Repeats 0 and lacks 2, so it is no permutation of the columns and is refused.
  const int invalid[3] = {0, 0, 1};
  EXPECT_FALSE(SendMessageW(header_, HDM_SETORDERARRAY, 3, reinterpret_cast<LPARAM>(invalid)));
}

// The size counts the terminator, so a buffer of 5 gets 4 characters of the 12.
TEST_F(HeaderTest, TextIsCutToTheCallersBuffer) {
  Insert(0, 10, u"Name of file");
  char16_t buffer[5] = {};
  HDITEMW item{.mask = HDI_TEXT, .pszText = buffer, .cchTextMax = 5};
  ASSERT_TRUE(SendMessageW(header_, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(std::u16string(buffer), u"Name");
}

// The layout message changes both structures it is given: the position gets the header's place and
// size, and the area loses that height at its top, leaving what remains for the rows.
TEST_F(HeaderTest, LayoutPutsTheHeaderOnTopOfTheArea) {
  RECT area{0, 0, 300, 200};
  WINDOWPOS position;
  HDLAYOUT layout{&area, &position};
  ASSERT_TRUE(SendMessageW(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)));
  EXPECT_EQ(position.cy, kHeaderHeight);
  EXPECT_EQ(position.cx, 300);
  EXPECT_EQ(area.top, kHeaderHeight);
}

}  // namespace
