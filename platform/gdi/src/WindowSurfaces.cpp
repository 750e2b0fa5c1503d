/*
 * Keeps one backing surface per window in a map guarded by g_lock. SurfaceForWindow creates or
 * resizes the entry for painting, while PaintedSurface only looks it up. The cairo surface itself
 * is made at the first Surface() call, under the object's own lock.
 */
#include "WindowSurfaces.h"

#include <map>

#include "CairoContext.h"
#include "gdi/ImageSurfaces.h"
#include "win32/Window.h"

namespace gdi {
namespace {

crt::Mutex g_lock;
std::map<HWND, std::shared_ptr<WindowSurface>> g_surfaces ZM_GUARDED_BY(g_lock);

// Runs on each SurfaceForWindow call, so entries of closed windows last only until some window
// next asks for its surface.
void DropClosedWindowsLocked() ZM_REQUIRES(g_lock) {
  std::erase_if(g_surfaces, [](const auto& entry) { return !IsWindow(entry.first); });
}

}  // namespace

WindowSurface::WindowSurface(int width, int height) : width_(width), height_(height), surface_(nullptr) {}

WindowSurface::WindowSurface(cairo_surface_t* shared)
    : width_(cairo_image_surface_get_width(shared)),
      height_(cairo_image_surface_get_height(shared)),
      surface_(cairo_surface_reference(shared)) {}

WindowSurface::~WindowSurface() {
  crt::MutexLock guard(lock_);
  // cairo accepts null here, which is the case when nothing ever asked for the surface.
  cairo_surface_destroy(surface_);
}

cairo_surface_t* WindowSurface::Surface() {
  crt::MutexLock guard(lock_);
  if (!surface_) {
    surface_ = NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_);
  }
  return surface_;
}

cairo_surface_t* WindowSurface::MadeSurface() {
  crt::MutexLock guard(lock_);
  return surface_;
}

std::shared_ptr<WindowSurface> SurfaceForWindow(HWND window) {
  RECT outer;
  if (!GetWindowRect(window, &outer)) {
    return nullptr;
  }
  // A window with no width or height still gets a surface of at least 1 by 1.
  const int width = std::max<int>(outer.right - outer.left, 1);
  const int height = std::max<int>(outer.bottom - outer.top, 1);
  crt::MutexLock guard(g_lock);
  DropClosedWindowsLocked();
  std::shared_ptr<WindowSurface>& surface = g_surfaces[window];
  if (!surface || surface->Width() != width || surface->Height() != height) {
    auto resized = std::make_shared<WindowSurface>(width, height);
    // Carries the old pixels over at the top left, so a resize keeps what was painted. If the old
    // surface was never made, the new one stays unmade too.
    if (cairo_surface_t* old = surface ? surface->MadeSurface() : nullptr) {
      CairoContext context(resized->Surface());
      cairo_t* cairo = context.Get();
      cairo_set_source_surface(cairo, old, 0, 0);
      cairo_paint(cairo);
    }
    // Replaces only the map's pointer; a holder of the former surface keeps it alive until it lets
    // go.
    surface = std::move(resized);
  }
  return surface;
}

std::shared_ptr<WindowSurface> PaintedSurface(HWND window) {
  crt::MutexLock guard(g_lock);
  const auto found = g_surfaces.find(window);
  return found == g_surfaces.end() ? nullptr : found->second;
}

}  // namespace gdi
