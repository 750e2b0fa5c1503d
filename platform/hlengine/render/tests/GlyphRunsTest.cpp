#include "GlyphRuns.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "PixelProbe.h"
#include "hlrender/CairoSurface.h"

namespace hlrender {
namespace {

using testing::SamePictures;

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
using Layout = std::unique_ptr<PangoLayout, Unref>;
using Context = std::unique_ptr<PangoContext, Unref>;

class GlyphRunsTest : public ::testing::Test {
 protected:
  GlyphRunsTest() : context_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
  }

  Layout MakeLayout(const char* font, const std::string& text) {
    Layout layout(pango_layout_new(context_.get()));
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return layout;
  }

  // The layout drawn with its origin at (x, y), by pango's renderer or from its glyph runs.
  Surface Draw(PangoLayout* layout, double x, double y, bool byRuns) {
    Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60));
    cairo_t* cairo = cairo_create(picture.get());
    pango_cairo_update_context(cairo, context_.get());
    pango_layout_context_changed(layout);
    cairo_set_source_rgb(cairo, 0.2, 0.3, 0.4);
    cairo_move_to(cairo, x, y);
    if (byRuns) {
      GlyphRuns::Of(layout)->Show(cairo);
    } else {
      pango_cairo_show_layout(cairo, layout);
    }
    cairo_destroy(cairo);
    return picture;
  }

  Context context_;
};

// Glyphs placed from the runs land on the very pixels pango's renderer puts them on, at fractional origins
// too, for kerned, bold, italic, monospaced, right-to-left and combining text and text in more than one font.
TEST_F(GlyphRunsTest, DrawsThePixelsPangoDraws) {
  const struct {
    const char* font;
    const char* text;
  } cases[] = {
      {"DejaVu Sans 9", "file_1234.exe"},
      {"DejaVu Sans Bold 13", "AVATAR Toy, WAVE"},
      {"DejaVu Serif Italic 11", "office affluent fjord"},
      {"DejaVu Sans Mono 10", "0123 -- ok"},
      {"DejaVu Sans 12",
       "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA text \xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9"},
      {"DejaVu Sans 12", "a\xCC\x81 x\xCC\xA3\xCC\x82 \xE2\x82\xAC \xE2\x9C\x93"},
  };
  const double origins[][2] = {{0, 0}, {3.3, 7.7}, {10.5, 12.25}, {1.0 / 3, 20.9}};
  for (const auto& [font, text] : cases) {
    Layout layout = MakeLayout(font, text);
    ASSERT_TRUE(GlyphRuns::Of(layout.get())) << text;
    for (const auto& [x, y] : origins) {
      Surface byPango = Draw(layout.get(), x, y, false);
      Surface byRuns = Draw(layout.get(), x, y, true);
      EXPECT_TRUE(SamePictures(byPango.get(), byRuns.get())) << text << " at " << x << ", " << y;
    }
  }
}

// What only pango's renderer draws right stays with it: more than one line, decorations, glyphs no font has.
TEST_F(GlyphRunsTest, LeavesToPangoWhatItCannotPlace) {
  Layout twoLines = MakeLayout("DejaVu Sans 10", "one\ntwo");
  Layout underlined = MakeLayout("DejaVu Sans 10", "under");
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  pango_layout_set_attributes(underlined.get(), attributes);
  pango_attr_list_unref(attributes);
  Layout unknown = MakeLayout("DejaVu Sans 10", "\xF4\x8F\xBF\xBD");
  for (PangoLayout* layout : {twoLines.get(), underlined.get(), unknown.get()}) {
    EXPECT_FALSE(GlyphRuns::Of(layout)) << pango_layout_get_text(layout);
  }
}

}  // namespace
}  // namespace hlrender
