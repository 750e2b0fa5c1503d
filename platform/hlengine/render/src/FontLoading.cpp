/*
 * Creates pango's default cairo font map ahead of its first use.
 */
#include "hlrender/FontLoading.h"

#include <pango/pangocairo.h>

namespace hlrender {

void StartFontLoading() { pango_cairo_font_map_get_default(); }

}  // namespace hlrender
