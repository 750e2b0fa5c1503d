#pragma once

#include <map>
#include <memory>

#include <cairo.h>

#include "crt/WinTypes.h"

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
  struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

  cairo_surface_t* SurfaceOfSize(HWND topLevel, int width, int height);
  void DropClosedWindows();

  std::map<HWND, SurfacePtr> surfaces_;
};

// The process's backend.
HeadlessBackend& Headless();

}  // namespace window
