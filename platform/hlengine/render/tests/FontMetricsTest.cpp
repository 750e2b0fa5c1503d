#include "FontMetrics.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "PangoContexts.h"
#include "PlainTextWidths.h"

namespace hlrender {
namespace {

using testing::Context;
using testing::Description;
using testing::MakeContext;

// The faces, weights, slants and sizes pages ask for, the families no face has among them: each font read from its
// faces has the ascent and descent pango's metrics give it, to the pango unit; a font pango slants or stretches is
// left to pango.
TEST(FontMetricsTest, FontsReadFromTheirFacesMeasureAsPangoMeasuresThem) {
  const char* kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "No Such Family"};
  const PangoWeight kWeights[] = {PANGO_WEIGHT_LIGHT, PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD, PANGO_WEIGHT_HEAVY};
  const PangoStyle kStyles[] = {PANGO_STYLE_NORMAL, PANGO_STYLE_ITALIC, PANGO_STYLE_OBLIQUE};
  const int kSizes[] = {0, 1, 7, 9, 10, 11, 12, 13, 15, 17, 20, 26, 32, 48, 100, 1024};
  int read = 0;
  for (const char* language : {"en", "ja", "ar"}) {
    const Context context = MakeContext(language);
    for (const char* family : kFamilies) {
      for (const PangoWeight weight : kWeights) {
        for (const PangoStyle style : kStyles) {
          for (const int size : kSizes) {
            const Description font(pango_font_description_new());
            pango_font_description_set_family(font.get(), family);
            pango_font_description_set_absolute_size(font.get(), static_cast<double>(size) * PANGO_SCALE);
            pango_font_description_set_weight(font.get(), weight);
            pango_font_description_set_style(font.get(), style);
            const std::optional<FontMetrics> metrics = FontMetricsOf(context.get(), font.get());
            if (!metrics) {
              continue;
            }
            ++read;
            PangoFontMetrics* expected = pango_context_get_metrics(context.get(), font.get(), nullptr);
            EXPECT_EQ(metrics->ascent, pango_font_metrics_get_ascent(expected))
                << language << ' ' << family << ' ' << weight << ' ' << style << ' ' << size;
            EXPECT_EQ(metrics->descent, pango_font_metrics_get_descent(expected))
                << language << ' ' << family << ' ' << weight << ' ' << style << ' ' << size;
            pango_font_metrics_unref(expected);
          }
        }
      }
    }
  }
  EXPECT_GT(read, 0);
}

int LayoutInkHeight(PangoContext* context, const PangoFontDescription* font, std::string_view text) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  g_object_unref(layout);
  return ink.height;
}

// The ink of letters with and without ascenders and descenders, of punctuation high and low and of a space, in the
// faces and at the sizes pages use: as high as that of a layout of it, in whole pixels.
TEST(FontMetricsTest, InkOfPlainTextIsAsHighAsThatOfItsLayout) {
  const char* kFamilies[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  const PangoWeight kWeights[] = {PANGO_WEIGHT_NORMAL, PANGO_WEIGHT_BOLD};
  const PangoStyle kStyles[] = {PANGO_STYLE_NORMAL, PANGO_STYLE_ITALIC};
  const char* kTexts[] = {"x", "X", "g", "xg", "Ag", ".", "'", "_", " "};
  const Context context = MakeContext("en");
  PlainTextWidths widths(context.get());
  int measured = 0;
  for (const char* family : kFamilies) {
    for (const PangoWeight weight : kWeights) {
      for (const PangoStyle style : kStyles) {
        for (int size = 1; size <= 40; ++size) {
          const Description font(pango_font_description_new());
          pango_font_description_set_family(font.get(), family);
          pango_font_description_set_absolute_size(font.get(), static_cast<double>(size) * PANGO_SCALE);
          pango_font_description_set_weight(font.get(), weight);
          pango_font_description_set_style(font.get(), style);
          for (const char* text : kTexts) {
            const std::optional<int> height = PixelInkHeight(widths, font.get(), text);
            ASSERT_TRUE(height) << family << ' ' << size << " \"" << text << '"';
            ++measured;
            EXPECT_EQ(*height, LayoutInkHeight(context.get(), font.get(), text))
                << family << ' ' << weight << ' ' << style << ' ' << size << " \"" << text << '"';
          }
        }
      }
    }
  }
  EXPECT_GT(measured, 0);
}

}  // namespace
}  // namespace hlrender
