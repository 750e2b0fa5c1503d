#include <cstddef>
#include <cstdint>
#include <string_view>

#include <cairo.h>

#include "hlengine/Document.h"
#include "hlrender/CairoSurface.h"
#include "hlrender/PageView.h"
#include "hlrender/Views.h"

// Loads the input as a page (its style sheets go through the selector rewriting) and lays it out,
// measures, hit-tests and draws it: nothing may crash whatever the markup and the styles say.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hlengine::Document document;
  document.LoadHtml(std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz:");
  hlrender::PageView& view = hlrender::ViewOf(document);
  view.SetViewport(SIZE{120, 90});
  (void)view.MinWidth();
  (void)view.MinHeight(60);
  for (LONG y = 0; y < 90; y += 23) {
    (void)view.ElementAt(POINT{y, y});
  }
  const hlrender::Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 90));
  cairo_t* cairo = cairo_create(surface.get());
  view.Paint(cairo);
  cairo_destroy(cairo);
  hlrender::ForgetView(document);
  return 0;
}
