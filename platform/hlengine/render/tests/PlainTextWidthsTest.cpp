#include "PlainTextWidths.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include "PangoContexts.h"

namespace hlrender {
namespace {

using testing::Context;
using testing::Description;
using testing::MakeContext;

int LayoutWidth(PangoContext* context, const PangoFontDescription* font, const std::string& text) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  int width = 0;
  pango_layout_get_size(layout, &width, nullptr);
  g_object_unref(layout);
  return width;
}

// Words with kerning pairs, digits alone (another script than letters), punctuation, spaces and mixed cases, in
// the faces and sizes pages use: each measures as a layout of it does, to the pango unit, in a context that rounds
// glyph positions (as drawings do) and in one that keeps them exact.
TEST(PlainTextWidthsTest, PlainTextsMeasureAsTheirLayouts) {
  const char* kFonts[] = {"DejaVu Sans 12px",      "DejaVu Sans Bold 13px",        "DejaVu Serif Italic 15px",
                          "DejaVu Sans Mono 11px", "DejaVu Sans Bold Italic 17px", "DejaVu Serif 9px"};
  const char* kTexts[] = {"file_1234.exe",
                          "37 KB",
                          "ok",
                          " ",
                          "AVATAR",
                          "To",
                          "Tj Yo Wa",
                          "LT-VA.",
                          "0123456789",
                          "!\"#$%&'()*+,-./",
                          ":;<=>?@[\\]^_`{|}~",
                          "ffi fl fi",
                          "  two  spaces  ",
                          "x"};
  for (const bool round : {true, false}) {
    Context measuring = MakeContext();
    Context shaping = MakeContext();
    pango_context_set_round_glyph_positions(measuring.get(), round);
    pango_context_set_round_glyph_positions(shaping.get(), round);
    PlainTextWidths widths(shaping.get());
    for (const char* font : kFonts) {
      const Description description(pango_font_description_from_string(font));
      for (const char* text : kTexts) {
        EXPECT_EQ(widths.Width(description.get(), text), LayoutWidth(measuring.get(), description.get(), text))
            << font << ": '" << text << "'" << (round ? "" : " unrounded");
      }
    }
  }
}

// What a layout treats specially is left to a layout: line breaks, tabs, other scripts and directions.
TEST(PlainTextWidthsTest, TextsALayoutTreatsSpeciallyAreNotMeasured) {
  const char* kTexts[] = {"", "a\nb", "a\tb", "caf\xC3\xA9", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "a\rb", "\x7F"};
  Context shaping = MakeContext();
  PlainTextWidths widths(shaping.get());
  const Description description(pango_font_description_from_string("DejaVu Sans 12px"));
  for (const char* text : kTexts) {
    EXPECT_EQ(widths.Width(description.get(), text), std::nullopt) << "'" << text << "'";
  }
}

// Measuring leaves the context as it was, so that the layouts kept in it are not shaped again; once the context
// changes (a drawing at another scale), texts are measured in the fonts it picks then.
TEST(PlainTextWidthsTest, LeavesTheContextAndFollowsItsChanges) {
  Context measuring = MakeContext();
  Context shaping = MakeContext();
  PlainTextWidths widths(shaping.get());
  const Description sans(pango_font_description_from_string("DejaVu Sans 12px"));
  const Description bold(pango_font_description_from_string("DejaVu Sans Bold 12px"));
  const unsigned serial = pango_context_get_serial(shaping.get());
  EXPECT_EQ(widths.Width(sans.get(), "Tj Yo Wa"), LayoutWidth(measuring.get(), sans.get(), "Tj Yo Wa"));
  EXPECT_EQ(widths.Width(bold.get(), "12 KB"), LayoutWidth(measuring.get(), bold.get(), "12 KB"));
  EXPECT_EQ(pango_context_get_serial(shaping.get()), serial);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, 3, 3);
  for (PangoContext* context : {measuring.get(), shaping.get()}) {
    pango_cairo_update_context(cairo, context);
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  ASSERT_NE(pango_context_get_serial(shaping.get()), serial);
  EXPECT_EQ(widths.Width(sans.get(), "Tj Yo Wa"), LayoutWidth(measuring.get(), sans.get(), "Tj Yo Wa"));
  const std::optional<PlainTextWidths::Run> run = widths.Shape(sans.get(), "Tj Yo Wa");
  ASSERT_TRUE(run);
  PangoFont* picked = pango_context_load_font(shaping.get(), sans.get());
  EXPECT_EQ(run->font, picked);
  g_object_unref(picked);
}

}  // namespace
}  // namespace hlrender
