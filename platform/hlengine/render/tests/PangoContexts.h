#pragma once

// Pango contexts and font descriptions for the text tests, made as the renderer makes its own.

#include <memory>

#include <pango/pangocairo.h>

namespace hlrender::testing {

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FreeDescription {
  void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};
using Context = std::unique_ptr<PangoContext, Unref>;
using Description = std::unique_ptr<PangoFontDescription, FreeDescription>;

// No hinting, grey antialiasing, 96 dpi, the page's language.
inline Context MakeContext(const char* language = "en") {
  Context context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options);
  pango_cairo_context_set_resolution(context.get(), 96);
  cairo_font_options_destroy(options);
  pango_context_set_language(context.get(), pango_language_from_string(language));
  return context;
}

}  // namespace hlrender::testing
