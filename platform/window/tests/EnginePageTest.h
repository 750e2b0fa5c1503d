/*
 * Gives tests a real top-level window that runs the layout engine, with helpers to load a page,
 * find elements, measure them and read pixels of the painted picture. Window messages go to the
 * engine first, and its notifications come back through Notify to the function the test has set.
 * Construction installs the renderer's geometry and destruction removes it.
 */
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include <cairo.h>

#include "hlengine/ElementApi.h"
#include "hlengine/GeometryProvider.h"
#include "hlengine/WindowApi.h"
#include "hlrender/Geometry.h"
#include "hlrender/RendererGeometry.h"
#include "win32/Win32.h"
#include "window/HeadlessBackend.h"

namespace window::testing {

// A top-level engine window whose page the renderer lays out and draws; the host's notifications go to
// a function the test sets.
class EnginePage {
 public:
  using Notification = std::function<LRESULT(NMHDR&)>;

  // A popup-style window without a border has a client area as large as the window, so page
  // coordinates are also picture coordinates.
  explicit EnginePage(SIZE size = SIZE{320, 200}) {
    hlrender::InstallGeometry();
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &Procedure;
    windowClass.lpszClassName = u"ZmEnginePageTestWindow";
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, u"ZmEnginePageTestWindow", u"Page", WS_POPUP | WS_VISIBLE, 40, 40, size.cx, size.cy,
                              nullptr, nullptr, nullptr, nullptr);
    // The engine keeps this object's address for its callbacks, so the object must stay where it
    // is; copying is deleted below.
    HTMLayoutSetCallback(window_, &Notify, this);
  }
  ~EnginePage() {
    DestroyWindow(window_);
    // Comes after the window is gone, so the page has its geometry to the end. The provider is not
    // tied to one window: another page still alive would lose it too.
    hlengine::SetGeometryProvider(nullptr);
  }
  EnginePage(const EnginePage&) = delete;
  EnginePage& operator=(const EnginePage&) = delete;

  HWND Hwnd() const { return window_; }
  void OnNotification(Notification notification) { notification_ = std::move(notification); }
  void Load(std::string_view html) {
    HTMLayoutLoadHtmlEx(window_, reinterpret_cast<LPCBYTE>(html.data()), static_cast<UINT>(html.size()),
                        u"res:page.htm");
  }
  HELEMENT Find(const char16_t* selector) const {
    HELEMENT root = nullptr;
    HELEMENT found = nullptr;
    HTMLayoutGetRootElement(window_, &root);
    HTMLayoutSelectElementsW(
        root, selector,
        [](HELEMENT he, LPVOID out) {
          *static_cast<HELEMENT*>(out) = he;
          // TRUE ends the search, so the first match is the answer; without a match it stays null.
          return TRUE;
        },
        &found);
    return found;
  }
  RECT Box(HELEMENT he) const {
    RECT box{};
    HTMLayoutGetElementLocation(he, &box, VIEW_RELATIVE | BORDER_BOX);
    return box;
  }
  // The backend owns the surface and paints into it again while the size stays the same, so a
  // later call changes an earlier picture.
  cairo_surface_t* Picture() { return Headless().Paint(window_); }

  static uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
    // Rows are stride bytes apart, which may be more than width * 4. The position is not checked
    // against the surface.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t pixel;
    std::memcpy(&pixel, row + x * 4, sizeof pixel);
    // Drops the alpha byte, leaving 0xRRGGBB.
    return pixel & 0xFFFFFF;
  }
  // Pixels inside the box darker than mid grey: how much text is drawn there.
  static int DarkPixels(cairo_surface_t* surface, const RECT& box) {
    int dark = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const uint32_t pixel = PixelAt(surface, x, y);
        const int sum = static_cast<int>((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
        // A grey of 127 sums to 381 and counts, 128 sums to 384 and does not; pure red, at 255,
        // counts as dark too.
        dark += sum < 3 * 128 ? 1 : 0;
      }
    }
    return dark;
  }

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BOOL handled = FALSE;
    const LRESULT result = HTMLayoutProcND(hwnd, message, wParam, lParam, &handled);
    return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
  }
  static LRESULT Notify(UINT message, WPARAM, LPARAM lParam, LPVOID param) {
    auto* page = static_cast<EnginePage*>(param);
    // Notifications that come before the test has set a function are answered with 0.
    if (message != WM_NOTIFY || !page->notification_) {
      return 0;
    }
    return page->notification_(*reinterpret_cast<NMHDR*>(lParam));
  }

  HWND window_ = nullptr;
  Notification notification_;
};

}  // namespace window::testing
