// Windows that paint themselves show in their top-level window's picture, cut by their regions.

#include "gdi/WindowPictures.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "gdi/Gdi.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "window/Input.h"
#include "window/Screenshots.h"

namespace window {
namespace {

using pixels::PixelAt;

constexpr const char16_t* kFrameClass = u"ZmPictureTestFrame";
constexpr const char16_t* kRedClass = u"ZmPictureTestRed";

using pixels::PaintRed;

void RegisterClasses() {
  WNDCLASSEXW frame;
  frame.lpfnWndProc = &DefWindowProcW;
  frame.lpszClassName = kFrameClass;
  RegisterClassExW(&frame);
  WNDCLASSEXW red;
  red.lpfnWndProc = &PaintRed;
  red.lpszClassName = kRedClass;
  RegisterClassExW(&red);
}

// A visible frame of 200 by 120 with a red child that covers 40 to 99 across and 30 to 89 down.
// Screenshots go through a PNG file, so the tests see what a reader of the file would see.
class WindowPictures : public testing::Test {
 protected:
  WindowPictures() {
    RegisterClasses();
    frame_ = CreateWindowExW(0, kFrameClass, u"Pictures", WS_POPUP | WS_VISIBLE, 50, 50, 200, 120, nullptr, nullptr,
                             nullptr, nullptr);
    child_ =
        CreateWindowExW(0, kRedClass, u"", WS_CHILD | WS_VISIBLE, 40, 30, 60, 60, frame_, nullptr, nullptr, nullptr);
    // The name differs by process but not by test, so the destructor has to empty the folder
    // before the next test writes there.
    folder_ = std::filesystem::temp_directory_path() / ("window_pictures_" + std::to_string(getpid()));
  }
  ~WindowPictures() override {
    DestroyWindow(frame_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The frame's picture as ScreenshotAll wrote it.
  cairo_surface_t* Screenshot() {
    const std::vector<std::string> written = ScreenshotAll(folder_.string());
    // A fatal assertion cannot be used in a function that returns a value, so a failure here
    // yields null and the caller's ASSERT_NE ends the test. The caller destroys the surface it
    // gets.
    EXPECT_EQ(written.size(), 1U);
    return written.empty() ? nullptr : cairo_image_surface_create_from_png(written[0].c_str());
  }

  HWND frame_ = nullptr;
  HWND child_ = nullptr;
  std::filesystem::path folder_;
};

TEST_F(WindowPictures, AChildThatPaintsRedShowsAtItsPlace) {
  cairo_surface_t* picture = Screenshot();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PixelAt(picture, 40, 30), 0xFF0000u);
  // The last row and column of the child; one pixel further is the face again, so an error of one
  // in place or size shows.
  EXPECT_EQ(PixelAt(picture, 99, 89), 0xFF0000u);
  EXPECT_EQ(PixelAt(picture, 100, 90), 0xF0F0F0u) << "the plain face beside the child";
  EXPECT_EQ(PixelAt(picture, 39, 30), 0xF0F0F0u);
  cairo_surface_destroy(picture);
}

TEST_F(WindowPictures, ARoundRegionCutsThePictureAndTheHitTest) {
  // The region is in the child's own coordinates, and the window owns it from here on. The frame's
  // 41, 31 is the child's 1, 1, about 41 pixels from the centre of a circle with radius 30.
  ASSERT_TRUE(SetWindowRgn(child_, CreateEllipticRgn(0, 0, 60, 60), TRUE));
  cairo_surface_t* picture = Screenshot();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PixelAt(picture, 70, 60), 0xFF0000u) << "the centre";
  EXPECT_EQ(PixelAt(picture, 41, 31), 0xF0F0F0u) << "a corner outside the circle";
  cairo_surface_destroy(picture);
  POINT corner{41, 31};
  // Outside its region the child is not hit, and the point falls through to the frame beneath.
  EXPECT_EQ(WindowAtPoint(frame_, corner), frame_);
  POINT centre{70, 60};
  EXPECT_EQ(WindowAtPoint(frame_, centre), child_);
  // GetWindowRgn fills an existing region, so an empty one is made first. It is a copy that stays
  // with the test, which deletes it.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(child_, copy), COMPLEXREGION);
  DeleteObject(copy);
}

TEST_F(WindowPictures, NoDrawingObjectLeaksAfterAPaintLoop) {
  // The first paint is served before counting, so objects it may create and keep are not taken for
  // a leak.
  win32::testing::DispatchPending();
  const size_t before = gdi::LiveObjectCount();
  for (int i = 0; i < 20; ++i) {
    // UpdateWindow paints only when some area is invalid, and it does so at once. Each round
    // therefore makes and deletes one brush; a forgotten delete would leave the count 20 higher.
    InvalidateRect(child_, nullptr, TRUE);
    UpdateWindow(child_);
  }
  EXPECT_EQ(gdi::LiveObjectCount(), before);
}

}  // namespace
}  // namespace window
