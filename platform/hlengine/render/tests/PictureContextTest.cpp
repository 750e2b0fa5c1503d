#include "PictureContext.h"

#include <optional>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "PangoContexts.h"
#include "PlainTextWidths.h"
#include "ShapedTexts.h"

namespace hlrender {
namespace {

using testing::Context;
using testing::Description;
using testing::MakeContext;

// A context that follows pictures picks, for every face, weight, slant and size a page asks for, the very font a
// context drawing on a picture picks (pango loads it, and has fontconfig substitute its set, once for both), and
// measures plain words as wide in it.
TEST(PictureContextTest, MeasuresInTheFontsOfTheContextThatDrawsOnPictures) {
  const Context drawing = MakeContext();
  ShapedTexts shapes(drawing.get(), 16);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
  cairo_t* cairo = cairo_create(picture);
  shapes.Follow(cairo);
  const Context measuring = MakeContext();
  FollowPictures(measuring.get());
  PlainTextWidths drawn(drawing.get());
  PlainTextWidths measured(measuring.get());
  for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"}) {
    for (const PangoWeight weight : {PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD}) {
      for (const PangoStyle style : {PANGO_STYLE_NORMAL, PANGO_STYLE_ITALIC}) {
        for (const int size : {9, 11, 12, 13, 16, 24}) {
          const Description font(pango_font_description_new());
          pango_font_description_set_family(font.get(), family);
          pango_font_description_set_absolute_size(font.get(), static_cast<double>(size) * PANGO_SCALE);
          pango_font_description_set_weight(font.get(), weight);
          pango_font_description_set_style(font.get(), style);
          PangoFont* forDrawing = pango_context_load_font(drawing.get(), font.get());
          PangoFont* forMeasuring = pango_context_load_font(measuring.get(), font.get());
          EXPECT_EQ(forMeasuring, forDrawing) << family << ' ' << weight << ' ' << style << ' ' << size;
          g_object_unref(forMeasuring);
          g_object_unref(forDrawing);
          const std::optional<int> width = measured.Width(font.get(), "Scan now, 42 items!");
          ASSERT_TRUE(width) << family << ' ' << size;
          EXPECT_EQ(width, drawn.Width(font.get(), "Scan now, 42 items!")) << family << ' ' << size;
        }
      }
    }
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(picture);
}

}  // namespace
}  // namespace hlrender
