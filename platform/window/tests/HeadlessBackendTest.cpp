/*
 * Paints windows without a screen and checks the pictures, the screenshot files and the clicks
 * aimed by coordinates. The fixture nests a page in a child window inside a frame, so a page point
 * becomes a frame point by adding 20, 30, and many of the expected values are that sum. The frame
 * starts hidden, and a test shows it when it needs a picture or input. Surfaces returned by Paint
 * are only read here, while one loaded from a file is destroyed by the test.
 */
#include "window/HeadlessBackend.h"

#include <filesystem>
#include <regex>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "PicturePixels.h"
#include "gdi/Gdi.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlrender/Geometry.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "window/Input.h"
#include "window/Screenshots.h"

namespace window {
namespace {

using pixels::PixelAt;

constexpr const char16_t* kClassName = u"ZmHeadlessTestFrame";

// Runs for every test with the same class name, so the result of registering is not checked.
void RegisterTestClass() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    // The counter separates folders within one process and the process id separates parallel runs:
    // the second folder of process 4242 ends in 4242_2. The folder itself is not created here.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("window_tests_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
  }
  ~ScratchFolder() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// A dialog-like top-level window at 100,100 whose page fills an HTML child window at 20,30.
class HeadlessBackendTest : public ::testing::Test {
 protected:
  HeadlessBackendTest() {
    RegisterTestClass();
    // There is no WS_VISIBLE here: the screenshot test relies on the frame being hidden at first.
    frame_ = CreateWindowExW(0, kClassName, u"Scan results", WS_POPUP, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    html_ =
        CreateWindowExW(0, kClassName, u"", WS_CHILD | WS_VISIBLE, 20, 30, 260, 150, frame_, nullptr, nullptr, nullptr);
    document_.LoadHtml(
        "<html><head><style>body { margin: 0; background-color: #102030 }"
        "#go { display: block; margin: 40px; width: 60px; height: 20px; background-color: #e0a000 }"
        "</style></head><body><div id='go'></div></body></html>",
        u"");
    document_.SetWindow(html_);
  }
  ~HeadlessBackendTest() override {
    // The page lets go of its window before the window is destroyed; destroying the frame takes
    // the child with it.
    document_.SetWindow(nullptr);
    DestroyWindow(frame_);
  }

  // The match is dereferenced unchecked, so the page must keep an element with the id "go".
  hlengine::Element& Go() { return *hlengine::FirstMatch(*document_.Root(), *hlengine::SelectorList::Compile(u"#go")); }

  HWND frame_ = nullptr;
  HWND html_ = nullptr;
  hlengine::Document document_;
};

TEST_F(HeadlessBackendTest, PaintsTheFaceAndTheChildPageAtItsPlace) {
  ShowWindow(frame_, SW_SHOW);
  cairo_surface_t* surface = Headless().Paint(frame_);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(surface), 300);
  EXPECT_EQ(cairo_image_surface_get_height(surface), 200);
  EXPECT_EQ(PixelAt(surface, 10, 100), 0xf0f0f0u) << "the plain face around the child";
  EXPECT_EQ(PixelAt(surface, 25, 35), 0x102030u) << "the page's background";
  // The sum is the child's offset, the block's margin and half its size: 90, 80 in the frame, the
  // middle of the block.
  EXPECT_EQ(PixelAt(surface, 20 + 40 + 30, 30 + 40 + 10), 0xe0a000u) << "the block, offset by the child";
  EXPECT_EQ(Headless().Surface(frame_), surface);
}

// The title sits where a dialog's first control goes: it is shown only on a window that shows nothing else.
TEST_F(HeadlessBackendTest, TheTitleIsOnTheFaceOnlyOfAWindowWithoutVisibleChildren) {
  const RECT titleBox{4, 2, 120, 20};
  ShowWindow(frame_, SW_SHOW);
  EXPECT_EQ(pixels::DarkPixels(Headless().Paint(frame_), titleBox), 0) << "a window with a visible child";
  ShowWindow(html_, SW_HIDE);
  EXPECT_GT(pixels::DarkPixels(Headless().Paint(frame_), titleBox), 0) << "alone on its face";
}

// Its own page paints the whole window: there is no face to draw under it, but a region still cuts the picture.
TEST_F(HeadlessBackendTest, AWindowItsOwnPageFillsShowsThePageToItsEdgesWithinItsRegion) {
  // The page moves from the child to the frame, and the child is then hidden so that it cannot
  // cover the page.
  document_.SetWindow(frame_);
  ShowWindow(html_, SW_HIDE);
  ShowWindow(frame_, SW_SHOW);
  EXPECT_EQ(PixelAt(Headless().Paint(frame_), 0, 0), 0x102030u);
  // A region that was set successfully belongs to the window, so the test does not delete it.
  ASSERT_TRUE(SetWindowRgn(frame_, CreateRectRgn(0, 0, 300, 200), TRUE));
  EXPECT_EQ(PixelAt(Headless().Paint(frame_), 0, 0), 0x102030u) << "a region around the whole window";
  ASSERT_TRUE(SetWindowRgn(frame_, CreateRectRgn(10, 10, 290, 190), TRUE));
  cairo_surface_t* cut = Headless().Paint(frame_);
  // PixelAt drops the alpha byte, so this shows that no colour is left. The point had the page's
  // colour a moment ago, so a picture that was not cleared before repainting would fail here.
  EXPECT_EQ(PixelAt(cut, 2, 2), 0u) << "transparent outside the region, where the last picture had the page";
  EXPECT_EQ(PixelAt(cut, 20, 20), 0x102030u);
  EXPECT_EQ(PixelAt(cut, 20 + 40, 40 + 10), 0xe0a000u) << "the block at the window's own origin";
}

TEST_F(HeadlessBackendTest, ScreenshotAllWritesVisibleWindowsOnly) {
  ScratchFolder folder;
  EXPECT_TRUE(ScreenshotAll(folder.Path()).empty()) << "the frame is not shown yet";
  ShowWindow(frame_, SW_SHOW);
  const std::vector<std::string> written = ScreenshotAll(folder.Path());
  ASSERT_EQ(written.size(), 1u);
  const std::string name = std::filesystem::path(written[0]).filename().string();
  // Four digits, the class name and the title make up the name, with the title's space turned into
  // an underscore.
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]{4}-ZmHeadlessTestFrame-Scan_results\\.png"))) << name;
  cairo_surface_t* image = cairo_image_surface_create_from_png(written[0].c_str());
  EXPECT_EQ(cairo_image_surface_get_width(image), 300);
  EXPECT_EQ(cairo_image_surface_get_height(image), 200);
  EXPECT_EQ(PixelAt(image, 90, 80), 0xe0a000u);
  cairo_surface_destroy(image);
}

TEST_F(HeadlessBackendTest, ClickAtAPointReachesTheChildAndTheElementThere) {
  ShowWindow(frame_, SW_SHOW);
  // Messages left from creating and showing the windows are served first, so that they do not mix
  // with the click's.
  win32::testing::DispatchPending();
  RECT go;
  ASSERT_EQ(HTMLayoutGetElementLocation(reinterpret_cast<HELEMENT>(&Go()), &go, VIEW_RELATIVE | BORDER_BOX), HLDOM_OK);
  // The element's box is relative to the child, while ClickAt takes a point of the frame. A block
  // at 40 to 100 by 40 to 60 gives the centre 70, 50 in the child and 90, 80 in the frame.
  const POINT centre{20 + (go.left + go.right) / 2, 30 + (go.top + go.bottom) / 2};
  ASSERT_TRUE(ClickAt(frame_, centre));
  std::vector<MSG> input;
  MSG message;
  // The input is taken off the queue without being dispatched, so the raw messages can be examined
  // and the page does not react to them.
  while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    input.push_back(message);
  }
  // A click is a move, a press and a release, so index 1 is the press.
  ASSERT_EQ(input.size(), 3u);
  EXPECT_EQ(input[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(input[1].hwnd, html_);
  const POINT local{GET_X_LPARAM(input[1].lParam), GET_Y_LPARAM(input[1].lParam)};
  EXPECT_EQ(local.x, centre.x - 20);
  EXPECT_EQ(local.y, centre.y - 30);
  HELEMENT hit = nullptr;
  // The point from the message is given back to the engine's own hit test, which ties the
  // delivered coordinates to the element drawn there.
  ASSERT_EQ(HTMLayoutFindElement(html_, local, &hit), HLDOM_OK);
  EXPECT_EQ(hit, reinterpret_cast<HELEMENT>(&Go()));
}

}  // namespace
}  // namespace window
