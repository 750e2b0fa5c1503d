#include "gdi/WindowPictures.h"

#include "ObjectTable.h"
#include "WindowRegions.h"
#include "WindowSurfaces.h"

namespace gdi {

bool ComposeWindowPicture(cairo_t* target, HWND window) {
  std::shared_ptr<WindowSurface> painted = PaintedSurface(window);
  if (!painted) {
    return false;
  }
  cairo_surface_flush(painted->Surface());
  cairo_save(target);
  cairo_set_source_surface(target, painted->Surface(), 0, 0);
  cairo_paint(target);
  cairo_restore(target);
  return true;
}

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

bool IsInWindowRegion(HWND window, POINT point) {
  const std::optional<Region> region = WindowRegion(window);
  return !region || region->Contains(point.x, point.y);
}

size_t LiveObjectCount() { return ObjectTable::Instance().LiveCount(); }

}  // namespace gdi
