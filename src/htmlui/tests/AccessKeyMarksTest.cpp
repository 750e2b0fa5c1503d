// The access-key marks in a picture of the page.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <cairo.h>

#include "gdi/WindowPictures.h"
#include "hlengine/ElementApi.h"
#include "hlengine/testing/EngineWindow.h"
#include "hlrender/Geometry.h"
#include "htmlui/accesskeys.h"
#include "htmlui/testing/EnginePrefix.h"
#include "win32/MessageQueue.h"

namespace {

using htmlayout::dom::element;

constexpr COLORREF kBorder = RGB(0x76, 0x76, 0x76);
constexpr COLORREF kCorner = RGB(0xBA, 0xBA, 0xBA);

class Picture {
 public:
  explicit Picture(HWND window) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 400, 300)) {
    cairo_t* cairo = cairo_create(surface_);
    gdi::ComposeWindowPicture(cairo, window);
    cairo_destroy(cairo);
    cairo_surface_flush(surface_);
  }
  ~Picture() { cairo_surface_destroy(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  COLORREF Pixel(int x, int y) const {
    const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    uint32_t argb = 0;
    std::memcpy(&argb, row + 4 * x, sizeof argb);
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }
  int Count(COLORREF colour) const {
    int count = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        count += Pixel(x, y) == colour ? 1 : 0;
      }
    }
    return count;
  }

 private:
  cairo_surface_t* surface_;
};

class AccessKeyMarksTest : public ::testing::Test {
 protected:
  AccessKeyMarksTest() {
    std::filesystem::copy_file(ZM_PROGRAM_MODULE, prefix_.ProgramFolder() / "zemroui.exe");
  }
  void Load(const std::string& body, const std::string& rootStyle = "") {
    window_.Load("<html style='" + rootStyle + "'><body style='margin:0;background:white'>" + body + "</body></html>");
    root_ = element(window_.Root());
    HTMLayoutAttachEventHandlerEx(root_, &htmlayout::event_handler::element_proc, &keys_, keys_.subscribed_to);
  }
  void Repaint() {
    InvalidateRect(window_.Hwnd(), nullptr, TRUE);
    UpdateWindow(window_.Hwnd());
  }
  RECT LabelBox(const char16_t* id) const {
    RECT box{};
    HTMLayoutGetElementLocation(window_.Find(std::u16string(u"#") + id), &box, VIEW_RELATIVE | PADDING_BOX);
    return box;
  }

  htmlui::testing::EnginePrefix prefix_{ZM_HTMLUI_TEST_ENGINE};
  hlengine::testing::EngineWindow window_;
  accesskeys keys_;
  element root_;
};

TEST_F(AccessKeyMarksTest, AMarkBesideItsLabelShowsOnlyWhileTheKeysAreUp) {
  Load("<div style='height:100px'><span id='label'>Scan now</span><widget type='checkbox' id='scan'/></div>");
  keys_.AssignAccessKeys(root_);
  Repaint();
  EXPECT_EQ(Picture(window_.Hwnd()).Count(kBorder), 0) << "assigned, but the marks are not up yet";

  keys_.Show();
  Repaint();
  const RECT label = LabelBox(u"label");
  const POINT corner{label.left + 5 + 6, label.top + 16 - 4};
  const Picture picture(window_.Hwnd());
  EXPECT_EQ(picture.Pixel(corner.x, corner.y - 1), kBorder) << "the top line, one pixel above the box";
  EXPECT_EQ(picture.Pixel(corner.x - 1, corner.y + 2), kBorder) << "the left line, one pixel left of the box";
  EXPECT_EQ(picture.Pixel(corner.x, corner.y), kCorner);
}

TEST_F(AccessKeyMarksTest, AMarkThatWouldLeaveTheRootIsNotDrawnButItsKeyWorks) {
  Load("<span>Scan now</span><widget type='checkbox' id='scan'/>", "height:20px;overflow:hidden");
  keys_.AssignAccessKeys(root_);
  keys_.Show();
  Repaint();
  EXPECT_EQ(Picture(window_.Hwnd()).Count(kBorder), 0);
  EXPECT_TRUE(accesskeys_detail::ActivateAccessKey(root_, u'S'));
}

}  // namespace
