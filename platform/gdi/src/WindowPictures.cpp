/*
 * Lets cairo code outside the device contexts use a window's painted pixels and its region.
 * Pictures come from the stored WindowSurface; a window without a region counts as unrestricted in
 * the covering and hit tests.
 */
#include "gdi/WindowPictures.h"

#include <algorithm>

#include "DeviceContext.h"
#include "ObjectTable.h"
#include "WindowRegions.h"
#include "WindowSurfaces.h"

namespace gdi {

bool ComposeWindowPicture(cairo_t* target, HWND window) {
  const std::shared_ptr<WindowSurface> painted = PaintedSurface(window);
  // MadeSurface does not create anything, so a window that has not been painted returns false and
  // leaves the target untouched.
  cairo_surface_t* pixels = painted ? painted->MadeSurface() : nullptr;
  if (!pixels) {
    return false;
  }
  cairo_surface_flush(pixels);
  cairo_save(target);
  cairo_set_source_surface(target, pixels, 0, 0);
  cairo_paint(target);
  cairo_restore(target);
  return true;
}

// The clip stays on the target after returning, so a caller that needs the old one must save and
// restore around this call.
bool ClipToWindowRegion(cairo_t* target, HWND window) {
  const std::optional<Region> region = WindowRegion(window);
  if (!region) {
    return false;
  }
  for (const RECT& rect : region->Rects()) {
    cairo_rectangle(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  }
  cairo_clip(target);
  return true;
}

bool WindowRegionCovers(HWND window, const RECT& area) {
  const std::optional<Region> region = WindowRegion(window);
  // One rectangle must hold the whole area; an area spread over two adjoining rectangles answers
  // false.
  return !region || std::ranges::any_of(region->Rects(), [&area](const RECT& rect) {
    return rect.left <= area.left && rect.top <= area.top && rect.right >= area.right && rect.bottom >= area.bottom;
  });
}

bool IsInWindowRegion(HWND window, POINT point) {
  const std::optional<Region> region = WindowRegion(window);
  return !region || region->Contains(point.x, point.y);
}

HDC CreatePictureDC(HWND window, cairo_surface_t* picture, POINT origin, const RECT& clip) {
  auto dc = std::make_shared<DeviceContext>(DeviceContext::Type::Window, window);
  // The WindowSurface takes its own reference to the picture, so the caller keeps and still
  // releases its own.
  dc->SetWindowSurface(std::make_shared<WindowSurface>(picture), clip);
  dc->State().viewportOrigin = origin;
  return Publish<HDC>(std::move(dc));
}

size_t LiveObjectCount() { return ObjectTable::Instance().LiveCount(); }

}  // namespace gdi
