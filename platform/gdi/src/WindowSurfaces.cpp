#include "WindowSurfaces.h"

#include <map>
#include <mutex>

#include "CairoContext.h"
#include "gdi/ImageSurfaces.h"
#include "win32/Window.h"

namespace gdi {
namespace {

std::mutex g_lock;
std::map<HWND, std::shared_ptr<WindowSurface>> g_surfaces;

void DropClosedWindowsLocked() {
  std::erase_if(g_surfaces, [](const auto& entry) { return !IsWindow(entry.first); });
}

}  // namespace

WindowSurface::WindowSurface(int width, int height) : surface_(NewImageSurface(CAIRO_FORMAT_ARGB32, width, height)) {}

WindowSurface::WindowSurface(cairo_surface_t* shared) : surface_(cairo_surface_reference(shared)) {}

WindowSurface::~WindowSurface() { cairo_surface_destroy(surface_); }

int WindowSurface::Width() const { return cairo_image_surface_get_width(surface_); }

int WindowSurface::Height() const { return cairo_image_surface_get_height(surface_); }

std::shared_ptr<WindowSurface> SurfaceForWindow(HWND window) {
  RECT client;
  if (!GetClientRect(window, &client)) {
    return nullptr;
  }
  const int width = std::max<int>(client.right, 1);
  const int height = std::max<int>(client.bottom, 1);
  std::lock_guard guard(g_lock);
  DropClosedWindowsLocked();
  std::shared_ptr<WindowSurface>& surface = g_surfaces[window];
  if (!surface || surface->Width() != width || surface->Height() != height) {
    auto resized = std::make_shared<WindowSurface>(width, height);
    if (surface) {
      CairoContext context(resized->Surface());
      cairo_t* cairo = context.Get();
      cairo_set_source_surface(cairo, surface->Surface(), 0, 0);
      cairo_paint(cairo);
    }
    surface = std::move(resized);
  }
  return surface;
}

std::shared_ptr<WindowSurface> PaintedSurface(HWND window) {
  std::lock_guard guard(g_lock);
  const auto found = g_surfaces.find(window);
  return found == g_surfaces.end() ? nullptr : found->second;
}

}  // namespace gdi
