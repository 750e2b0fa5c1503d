/*
 * Checks a vertical scroll bar twice: its layout arithmetic through a table of ranges and lengths,
 * and its behaviour through window messages sent to a loaded page. The fixture pins the bar to a
 * fixed rectangle by way of a geometry provider, so pixel positions in the tests are exact. Mouse
 * and wheel messages go in through HTMLayoutProcND, the list around the bar records the scroll
 * events that bubble past it, and the position is read back through a behaviour method call.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/ScrollbarParts.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/EventApi.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/testing/EngineWindow.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"

namespace hlengine::testing {
namespace {

using ::testing::ElementsAre;

// One row of the table: the range and bar size go in, the last three fields are what must come
// out. Offsets are in pixels from the start of the bar, so a thumb at the top of the track starts
// at the arrow's length, not at 0.
struct LayoutCase {
  const char* name;
  controls::RangeValues range;
  int length;
  int thickness;
  int arrow;
  int thumbStart;
  int thumbLength;
};

class ScrollbarLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScrollbarLayoutTest, PlacesArrowsAndThumb) {
  const LayoutCase& row = GetParam();
  const controls::ScrollbarLayout layout = controls::LayOutScrollbar(row.range, row.length, row.thickness);
  EXPECT_EQ(layout.arrow, row.arrow);
  EXPECT_EQ(layout.thumbStart, row.thumbStart);
  EXPECT_EQ(layout.thumbLength, row.thumbLength);
  // Only a thumb shorter than the track has room to move, so only then can its place be turned
  // back into a value. The value is clamped first: 500 in a range whose last position is 90 is
  // shown, and read back, as 90.
  if (layout.thumbLength < row.length - 2 * row.arrow) {
    const int shown = std::clamp(row.range.value, row.range.minimum, controls::LastPosition(row.range));
    EXPECT_EQ(layout.ValueAtThumb(row.range, layout.thumbStart), shown) << "the thumb's place reads back";
  }
}

// HalfAPage shows the sums: 116 less two arrows of 16 leaves a track of 84. A page of 50 in 100
// takes half of it, 42, which leaves 42 pixels of travel. Value 25 of a last position of 50 is
// half of that, 21, so the thumb starts at 16 + 21 = 37.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ScrollbarLayoutTest,
    ::testing::Values(LayoutCase{"AtTheStart", {0, 0, 100, 10, 1}, 116, 16, 16, 16, 8},
                      LayoutCase{"AtTheEnd", {90, 0, 100, 10, 1}, 116, 16, 16, 92, 8},
                      LayoutCase{"HalfAPage", {25, 0, 100, 50, 1}, 116, 16, 16, 37, 42},
                      LayoutCase{"EmptyRangeFillsTheTrack", {0, 0, 0, 10, 1}, 116, 16, 16, 16, 84},
                      LayoutCase{"PageOverTheRangeFillsTheTrack", {0, 0, 20, 30, 1}, 116, 16, 16, 16, 84},
                      LayoutCase{"LongListKeepsATenthForTheThumb", {0, 0, 1000, 10, 1}, 216, 16, 16, 16, 18},
                      LayoutCase{"ShortBarHalvesItsArrows", {0, 0, 100, 10, 1}, 20, 16, 10, 10, 0},
                      LayoutCase{"ValueOutsideTheRangeStaysOnTheTrack", {500, 0, 100, 10, 1}, 116, 16, 16, 92, 8}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The bar stands at a fixed place of the window; everything else is the root.
class FixedBarGeometry final : public GeometryProvider {
 public:
  explicit FixedBarGeometry(RECT box) : box_(box) {}
  void Place(Element* bar) { bar_ = bar; }
  std::optional<RECT> BorderBox(Element& element) override {
    return &element == bar_ ? std::optional<RECT>(box_) : std::nullopt;
  }
  // Right and bottom edges are exclusive, as in any RECT, so neighbouring boxes would not share a
  // pixel.
  Element* ElementAt(Document& document, POINT point) override {
    const bool inside = point.x >= box_.left && point.x < box_.right && point.y >= box_.top && point.y < box_.bottom;
    return inside ? bar_ : document.Root();
  }
  std::optional<IntrinsicWidths> Widths(Element&) override { return std::nullopt; }
  std::optional<int> Height(Element&, int) override { return std::nullopt; }
  bool ScrollBy(Element&, int) override { return false; }

 private:
  RECT box_;
  Element* bar_ = nullptr;
};

// Scroll events as they bubble past the list around the bar: "command position vertical".
struct ScrollLog {
  std::vector<std::string> lines;
  bool handle = false;
  // Sinking events are skipped so that an event is logged once, on its way up. The group is tested
  // first because the record is a SCROLL_PARAMS only for HANDLE_SCROLL. The return value decides
  // whether the event counts as handled.
  static BOOL Record(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
    const auto* scroll = static_cast<SCROLL_PARAMS*>(record);
    auto* log = static_cast<ScrollLog*>(tag);
    if (group != HANDLE_SCROLL || (scroll->cmd & SINKING)) {
      return FALSE;
    }
    log->lines.push_back(std::to_string(scroll->cmd) + " " + std::to_string(scroll->pos) + " " +
                         (scroll->vertical ? "v" : "h"));
    return log->handle ? TRUE : FALSE;
  }
};

class ScrollbarTest : public ::testing::Test {
 protected:
  ScrollbarTest() {
    window_.Load("<html><body><div id='list'><widget type='vscrollbar' id='bar'/></div></body></html>");
    // The page must be loaded by now, since the bar is looked up in it. The handle is the
    // element's own pointer, which lets the geometry compare addresses.
    geometry_.Place(reinterpret_cast<Element*>(Bar()));
    SetGeometryProvider(&geometry_);
    SetRange(SCROLL_BAR_SET_VALUE, 0);
    HTMLayoutAttachEventHandlerEx(window_.Find(u"#list"), &ScrollLog::Record, &log_, HANDLE_SCROLL);
  }
  // Runs before the members are destroyed, so the engine never holds a pointer to a dead geometry
  // while the window closes.
  ~ScrollbarTest() override { SetGeometryProvider(nullptr); }

  HELEMENT Bar() { return window_.Find(u"#bar"); }
  // The range of a list of 100 items showing 10 at a time, as a list behaviour sets it.
  void SetRange(UINT method, int value) {
    SCROLLBAR_VALUE_PARAMS params;
    params.methodID = method;
    params.value = value;
    params.max_value = 100;
    params.page_value = 10;
    params.step_value = 1;
    HTMLayoutCallBehaviorMethod(Bar(), &params);
  }
  int Position() {
    SCROLLBAR_VALUE_PARAMS params;
    params.methodID = SCROLL_BAR_GET_VALUE;
    HTMLayoutCallBehaviorMethod(Bar(), &params);
    return params.value;
  }
  // Takes y in client coordinates; x is fixed at 108, the middle of the bar's 100 to 116. The bar
  // begins at y 10, so y 12 is 2 pixels into the up arrow.
  void Mouse(UINT message, int y, WPARAM buttons = MK_LBUTTON) {
    BOOL handled = FALSE;
    HTMLayoutProcND(window_.Hwnd(), message, buttons, MAKELPARAM(108, y), &handled);
  }
  void Press(int y) {
    Mouse(WM_LBUTTONDOWN, y);
    Mouse(WM_LBUTTONUP, y, 0);
  }

  EngineWindow window_;
  FixedBarGeometry geometry_{RECT{100, 10, 116, 126}};
  ScrollLog log_;
};

// The bar is 116 pixels long: 16-pixel arrows, a track of 84 and a thumb of a tenth of it for the
// positions 0 to 90.
TEST_F(ScrollbarTest, ArrowsTrackAndThumbMoveThePositionWithTheirEvents) {
  Press(12);
  EXPECT_EQ(Position(), 0) << "the up arrow at the top";
  Press(130 - 8);
  EXPECT_EQ(Position(), 1) << "the down arrow";
  Press(100);
  EXPECT_EQ(Position(), 11) << "the track below the thumb pages down";
  // At position 11 the thumb starts about 9 pixels into the track, at 25 on the bar; y 28 is 18 on
  // the bar, between the arrow and the thumb.
  Press(28);
  EXPECT_EQ(Position(), 1) << "the track above the thumb pages up";
  const int thumbTop = 10 + 16 + 1;  // a hundredth of the track from the up arrow's end
  Mouse(WM_LBUTTONDOWN, thumbTop + 2);
  // The grip stays 2 pixels into the thumb, so the thumb moves 38 pixels to 39 into its 76 of
  // travel: 39 * 90 / 76 gives position 46.
  Mouse(WM_MOUSEMOVE, thumbTop + 2 + 38);
  Mouse(WM_MOUSEMOVE, 400);
  Mouse(WM_LBUTTONUP, 400, 0);
  EXPECT_EQ(Position(), 90) << "dragged past the end, the thumb stops at the last page";
  Mouse(WM_MOUSEMOVE, 20, 0);
  EXPECT_EQ(Position(), 90) << "released, the thumb no longer follows";
  // The first entry shows that an arrow press sends its event even when the position cannot
  // change.
  EXPECT_THAT(log_.lines, ElementsAre("3 0 v", "2 1 v", "4 11 v", "5 1 v", "6 46 v", "6 90 v"));
}

TEST_F(ScrollbarTest, WheelStepsPerNotch) {
  BOOL handled = FALSE;
  // Wheel messages carry screen coordinates, unlike the button messages, so the point is converted
  // first. The delta of -240 is two notches of 120 and gives two separate events.
  POINT screen{108, 50};
  ClientToScreen(window_.Hwnd(), &screen);
  HTMLayoutProcND(window_.Hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), MAKELPARAM(screen.x, screen.y),
                  &handled);
  EXPECT_EQ(Position(), 2);
  EXPECT_THAT(log_.lines, ElementsAre("2 1 v", "2 2 v"));
}

TEST_F(ScrollbarTest, WhoeverHandlesTheEventDrivesTheBar) {
  log_.handle = true;
  // The event carries the position asked for, 10, while the bar itself stays at 0 because the
  // handler returned TRUE.
  Press(100);
  EXPECT_EQ(Position(), 0) << "the list took the page down and has not moved the bar";
  SetRange(SCROLL_BAR_SET_VALUE, 7);
  EXPECT_EQ(Position(), 7);
  EXPECT_THAT(log_.lines, ElementsAre("4 10 v"));
}

}  // namespace
}  // namespace hlengine::testing
