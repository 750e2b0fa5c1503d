/*
 * Checks that a vertical scrollbar answers the mouse at the pixels where it was painted. The
 * fixture loads a page, gives the bar its range, hooks its scroll events and keeps its box. Mouse
 * messages are aimed down the middle column of that box, and the thumb is found by scanning the
 * painted picture along the same column. The test is one running sequence: each press or drag
 * starts from the position the step before left.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "hlengine/ElementApi.h"
#include "hlengine/EventApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "win32/VirtualKeys.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"

namespace window {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kThumb = 0xa8a8a8;

BOOL RecordScroll(LPVOID tag, HELEMENT, UINT group, LPVOID record) {
  const auto* scroll = static_cast<SCROLL_PARAMS*>(record);
  // Events pass on the way down to the target and again on the way up; skipping the sinking pass
  // records each scroll once, as "cmd pos". The group is tested first, so the record is read only
  // when it really is a scroll record.
  if (group == HANDLE_SCROLL && !(scroll->cmd & SINKING)) {
    static_cast<std::vector<std::string>*>(tag)->push_back(std::to_string(scroll->cmd) + " " +
                                                           std::to_string(scroll->pos));
  }
  return FALSE;
}

// A bar of 100 items showing 10, drawn by the renderer and worked with the mouse where it is drawn.
class EngineScrollbarTest : public ::testing::Test {
 protected:
  EngineScrollbarTest() {
    window_.Load(
        "<html><body style='margin:0;background:white'><div id='list' style='margin:20px'>"
        "<widget type='vscrollbar' id='bar' style='height:200px'/></div></body></html>");
    SCROLLBAR_VALUE_PARAMS range;
    range.methodID = SCROLL_BAR_SET_VALUE;
    range.max_value = 100;
    range.page_value = 10;
    range.step_value = 1;
    HTMLayoutCallBehaviorMethod(Bar(), &range);
    HTMLayoutAttachEventHandlerEx(window_.Find(u"#list"), &RecordScroll, &events_, HANDLE_SCROLL);
    // View-relative coordinates serve both the painted picture and the mouse messages, so one box
    // aims both.
    HTMLayoutGetElementLocation(Bar(), &box_, VIEW_RELATIVE | BORDER_BOX);
  }
  HELEMENT Bar() { return window_.Find(u"#bar"); }
  int Position() {
    SCROLLBAR_VALUE_PARAMS params;
    params.methodID = SCROLL_BAR_GET_VALUE;
    HTMLayoutCallBehaviorMethod(Bar(), &params);
    return params.value;
  }
  // The first row of the thumb as drawn, in window coordinates; -1 when it is not there.
  int ThumbTop() {
    cairo_surface_t* picture = Headless().Paint(window_.Hwnd());
    const int x = (box_.left + box_.right) / 2;
    for (int y = box_.top; picture && y < box_.bottom; ++y) {
      // The match is exact, so a thumb drawn in another shade or blended at this column counts as
      // not there and gives -1.
      if (pixels::PixelAt(picture, x, y) == kThumb) {
        return y;
      }
    }
    return -1;
  }
  void Mouse(UINT message, int y, WPARAM buttons) {
    BOOL handled = FALSE;
    // The message goes straight to the engine and not through the queue, so its effect can be read
    // as soon as the call returns.
    HTMLayoutProcND(window_.Hwnd(), message, buttons, MAKELPARAM((box_.left + box_.right) / 2, y), &handled);
  }
  void Press(int y) {
    Mouse(WM_LBUTTONDOWN, y, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, y, 0);
  }

  hlengine::testing::EngineWindow window_;
  RECT box_{};
  std::vector<std::string> events_;
};

TEST_F(EngineScrollbarTest, ArrowPageAndThumbDragWhereTheyAreDrawn) {
  const int top = ThumbTop();
  ASSERT_GT(top, box_.top);
  Press(box_.bottom - 3);
  EXPECT_EQ(Position(), 1) << "the down arrow";
  // Thirty pixels up is clear of the arrow and still below the thumb, so the bar moves by a page:
  // 1 + 10 = 11.
  Press(box_.bottom - 30);
  EXPECT_EQ(Position(), 11) << "the track below the thumb";
  const int thumb = ThumbTop();
  EXPECT_GT(thumb, top) << "the face follows the position";
  // The grip is two pixels inside the thumb's first row, and the same offset is kept in the move,
  // so the thumb itself should travel 50 pixels.
  Mouse(WM_LBUTTONDOWN, thumb + 2, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, thumb + 2 + 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, thumb + 2 + 50, 0);
  const int dragged = Position();
  EXPECT_GT(dragged, 11) << "the thumb was held where it is drawn";
  EXPECT_NEAR(ThumbTop() - thumb, 50, 2) << "and is drawn where the pointer left it, to a position's step";
  // Exactly three events are expected, one for each action; the last position is taken from the
  // bar because it depends on the track's length in pixels.
  EXPECT_THAT(events_, ElementsAre("2 1", "4 11", "6 " + std::to_string(dragged)));
}

}  // namespace
}  // namespace window
