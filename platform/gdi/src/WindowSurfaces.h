#pragma once

// The retained picture of each window that paints, the size of the window: its client area at the origin, its
// own scroll bars right of and below it. A window keeps what it painted until it paints again; what it never
// painted stays transparent.

#include <memory>

#include <cairo.h>

#include "crt/Lock.h"
#include "crt/WinTypes.h"

namespace gdi {

// A window's pixels are made, transparent, when something first draws into or reads them: many windows only
// ever begin and end a paint, and their picture is then nothing but transparent pixels, which would cost memory
// to hold and time to compose.
class WindowSurface {
 public:
  WindowSurface(int width, int height);
  // Shares a surface someone else made (a picture being composed) for as long as this lives.
  explicit WindowSurface(cairo_surface_t* shared);
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // The pixels, made on the first call.
  cairo_surface_t* Surface();
  // The pixels, or null while nobody has asked for them and the whole picture is transparent.
  cairo_surface_t* MadeSurface();
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  const int width_;
  const int height_;
  crt::Mutex lock_;
  cairo_surface_t* surface_ ZM_GUARDED_BY(lock_);
};

// The window's surface at its current size (made or resized, keeping the old picture), or null for a
// window that is gone.
std::shared_ptr<WindowSurface> SurfaceForWindow(HWND window);
// The surface a window painted, null when it never painted.
std::shared_ptr<WindowSurface> PaintedSurface(HWND window);

}  // namespace gdi
