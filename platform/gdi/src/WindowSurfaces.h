#pragma once

// The retained picture of each window that paints, the size of its client area. A window keeps what it
// painted until it paints again; what it never painted stays transparent.

#include <memory>

#include <cairo.h>

#include "crt/WinTypes.h"

namespace gdi {

class WindowSurface {
 public:
  WindowSurface(int width, int height);
  // Shares a surface someone else made (a picture being composed) for as long as this lives.
  explicit WindowSurface(cairo_surface_t* shared);
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  cairo_surface_t* Surface() const { return surface_; }
  int Width() const;
  int Height() const;

 private:
  cairo_surface_t* surface_;
};

// The window's surface at its current client size (made or resized, keeping the old picture), or null for a
// window that is gone.
std::shared_ptr<WindowSurface> SurfaceForWindow(HWND window);
// The surface a window painted, null when it never painted.
std::shared_ptr<WindowSurface> PaintedSurface(HWND window);

}  // namespace gdi
