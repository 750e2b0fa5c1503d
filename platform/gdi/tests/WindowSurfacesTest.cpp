// The picture a window keeps of what it painted, as the window backend composes it: a window that only begins
// and ends its paints has nothing to compose, one that draws has what it drew, and a resize keeps it.

#include <cstdint>
#include <ostream>

#include <cairo.h>
#include <gtest/gtest.h>

#include "gdi/Gdi.h"
#include "gdi/WindowPictures.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr const char16_t* kClass = u"WindowSurfacesTestWindow";
constexpr RECT kInkArea{2, 3, 6, 7};
constexpr uint32_t kBackdrop = 0xFF0000FFu;
constexpr uint32_t kInk = 0xFFFF0000u;

// Whether the window draws when it paints next; it always begins and ends the paint.
bool g_draws = false;

LRESULT PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    return 1;
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    if (g_draws) {
      HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(paint.hdc, &kInkArea, brush);
      DeleteObject(brush);
    }
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void PaintPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

// What the window's picture makes of an opaque backdrop: whether anything was composed, and the pixels.
class Composed {
 public:
  Composed(HWND window, int width, int height)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cairo_t* cairo = cairo_create(surface_);
    cairo_set_source_rgb(cairo, 0, 0, 1);
    cairo_paint(cairo);
    composed_ = gdi::ComposeWindowPicture(cairo, window);
    cairo_destroy(cairo);
    cairo_surface_flush(surface_);
  }
  ~Composed() { cairo_surface_destroy(surface_); }
  Composed(const Composed&) = delete;
  Composed& operator=(const Composed&) = delete;

  bool Any() const { return composed_; }
  uint32_t At(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }

 private:
  cairo_surface_t* surface_;
  bool composed_ = false;
};

struct Case {
  const char* name;
  bool draws;
  bool resized;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class WindowSurfacesTest : public ::testing::TestWithParam<Case> {
 protected:
  WindowSurfacesTest() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &PaintingProc;
    windowClass.lpszClassName = kClass;
    RegisterClassExW(&windowClass);
  }
  ~WindowSurfacesTest() override {
    DestroyWindow(window_);
    g_draws = false;
  }

  HWND window_ = nullptr;
};

TEST_P(WindowSurfacesTest, AWindowComposesWhatItDrewAndNothingElse) {
  const Case& c = GetParam();
  g_draws = c.draws;
  window_ =
      CreateWindowExW(0, kClass, u"Painting", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PaintPending();
  if (c.resized) {
    // The window paints again after the resize without drawing: what it drew before stays.
    g_draws = false;
    MoveWindow(window_, 0, 0, 20, 16, TRUE);
    PaintPending();
  }

  const Composed composed(window_, 24, 20);
  EXPECT_EQ(composed.Any(), c.draws);
  EXPECT_EQ(composed.At(kInkArea.left, kInkArea.top), c.draws ? kInk : kBackdrop);
  EXPECT_EQ(composed.At(kInkArea.right - 1, kInkArea.bottom - 1), c.draws ? kInk : kBackdrop);
  EXPECT_EQ(composed.At(kInkArea.right, kInkArea.bottom), kBackdrop);
  EXPECT_EQ(composed.At(15, 12), kBackdrop);
}

INSTANTIATE_TEST_SUITE_P(Paints, WindowSurfacesTest,
                         ::testing::Values(Case{"NeverDraws", false, false}, Case{"NeverDrawsResized", false, true},
                                           Case{"Draws", true, false}, Case{"DrawsThenResized", true, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
