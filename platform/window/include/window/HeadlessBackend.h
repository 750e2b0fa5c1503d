#pragma once

#include <map>

#include <cairo.h>

#include "crt/WinTypes.h"
#include "hlrender/CairoSurface.h"

namespace window {

// The pictures of the top-level windows: each is drawn into its own image surface, the window's HTML
// documents (its own and those of its visible child windows) through the renderer, anything else as a
// plain face. UI thread only.
class HeadlessBackend {
 public:
  HeadlessBackend() = default;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Draws the window as it looks now; null for a window that is gone or has no area.
  cairo_surface_t* Paint(HWND topLevel);
  // The last picture of the window, without drawing again.
  cairo_surface_t* Surface(HWND topLevel) const;

 private:
  cairo_surface_t* SurfaceOfSize(HWND topLevel, int width, int height);
  void DropClosedWindows();

  std::map<HWND, hlrender::Surface> surfaces_;
};

// The process's backend.
HeadlessBackend& Headless();

}  // namespace window
