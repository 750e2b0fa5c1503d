// The access-key marks in a picture of the page.

#include <cstring>
#include <filesystem>
#include <string>

#include <cairo.h>
#include <gtest/gtest.h>

#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "htmlui/accessibility/accesskeys.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"

namespace {

using htmlayout::dom::element;

// The lines and the corner pixel differ in grey, so a test can tell which part of the mark it has
// hit.
constexpr COLORREF kBorder = RGB(0x76, 0x76, 0x76);
constexpr COLORREF kCorner = RGB(0xBA, 0xBA, 0xBA);

// The window drawn as it looks once its pending paints ran; the backend keeps the surface.
class Picture {
 public:
  explicit Picture(HWND window) {
    // Pending messages run first, so that an invalidated window has repainted before its surface
    // is taken.
    win32::testing::DispatchPending();
    surface_ = window::Headless().Paint(window);
    cairo_surface_flush(surface_);
  }

  // The coordinates must lie inside the surface, as nothing checks them. Rows are a stride apart,
  // which can be more than four bytes times the width. Cairo stores a pixel as a native 32-bit
  // word with red above blue, while COLORREF keeps red lowest, so 0xFF102030 is returned as
  // 0x00302010.
  COLORREF Pixel(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    uint32_t argb = 0;
    std::memcpy(&argb, row + 4 * x, sizeof argb);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }

 private:
  cairo_surface_t* surface_ = nullptr;
};

class AccessKeyMarksTest : public ::testing::Test {
 protected:
  // The copy needs the program folder, which exists by now because prefix_ is constructed before
  // this body runs.
  AccessKeyMarksTest() { std::filesystem::copy_file(ZM_PROGRAM_MODULE, prefix_.ProgramFolder() / "zemroui.exe"); }
  void Load(const std::string& body) {
    window_.Load("<html><body style='margin:0;background:white'>" + body + "</body></html>");
    root_ = element(window_.Root());
    HTMLayoutAttachEventHandlerEx(root_, &htmlayout::event_handler::element_proc, &keys_, keys_.subscribed_to);
    ShowWindow(window_.Hwnd(), SW_SHOW);
  }
  // Where a check box's mark goes: 5 + 6 right of its label's padding box, 16 - 4 down.
  POINT MarkCorner(const char16_t* label) const {
    // The location is relative to the view, so it can be used directly as a pixel position. A
    // label box with right edge...
    RECT box{};
    HTMLayoutGetElementLocation(window_.Find(std::u16string(u"#") + label), &box, VIEW_RELATIVE | PADDING_BOX);
    return {box.left + 5 + 6, box.top + 16 - 4};
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  hlengine::testing::EngineWindow window_;
  accesskeys keys_;
  element root_;
};

// The same pixel is read before and after Show(), which proves that assigning keys alone draws
// nothing.
TEST_F(AccessKeyMarksTest, AMarkBesideItsLabelShowsOnlyWhileTheKeysAreUp) {
  Load("<span id='label'>Scan now</span><widget type='checkbox' id='scan'/>");
  keys_.AssignAccessKeys(root_);
  const POINT corner = MarkCorner(u"label");
  EXPECT_NE(Picture(window_.Hwnd()).Pixel(corner.x, corner.y - 1), kBorder) << "assigned, but the marks are not up";

  keys_.Show();
  // Without this the picture could still be the one painted before the marks came up.
  InvalidateRect(window_.Hwnd(), nullptr, TRUE);
  const Picture picture(window_.Hwnd());
  EXPECT_EQ(picture.Pixel(corner.x, corner.y - 1), kBorder) << "the top line, one pixel above the box";
  EXPECT_EQ(picture.Pixel(corner.x - 1, corner.y + 2), kBorder) << "the left line, one pixel left of the box";
  EXPECT_EQ(picture.Pixel(corner.x, corner.y), kCorner);
}

TEST_F(AccessKeyMarksTest, AMarkThatWouldLeaveTheRootIsNotDrawnButItsKeyWorks) {
  // With the label's box starting at 284, the corner lies at 284 + 16 - 4 = 296, four pixels above
  // the limit of 300 checked below, too little for the whole mark.
  Load("<div style='margin-top:284px'><span id='label'>Scan now</span><widget type='checkbox' id='scan'/></div>");
  keys_.AssignAccessKeys(root_);
  keys_.Show();
  const POINT corner = MarkCorner(u"label");
  ASSERT_LT(corner.y, 300) << "the mark's top is inside the window, its bottom is not";
  EXPECT_NE(Picture(window_.Hwnd()).Pixel(corner.x, corner.y - 1), kBorder);
  // The key was assigned although its mark is missing, so activation does not depend on drawing.
  EXPECT_TRUE(accesskeys_detail::ActivateAccessKey(root_, u'S'));
}

}  // namespace
