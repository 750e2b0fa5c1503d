/*
 * Borrows the font options from a throwaway one-pixel image surface; the context keeps them after
 * it is destroyed.
 */
#include "PictureContext.h"

#include <pango/pangocairo.h>

namespace hlrender {

void FollowPictures(PangoContext* context) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cairo = cairo_create(surface);
  pango_cairo_update_context(cairo, context);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

}  // namespace hlrender
