/*
 * Measures fonts and text without building a pango layout. FontMetricsOf gathers fonts through
 * FontsMeasured, returns none if IsTransformed picks out one of them, and otherwise takes the
 * largest ascent and the largest descent separately, so the two may come from different faces.
 * PixelInkHeight instead has the caller's PlainTextWidths shape one text. Lengths stay in pango
 * units until PixelInkHeight rounds to pixels.
 */
#include "FontMetrics.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <hb.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include "PlainTextWidths.h"

namespace hlrender {
namespace {

struct Unref {
  void operator()(PangoFont* font) const { g_object_unref(font); }
};
using FontHandle = std::unique_ptr<PangoFont, Unref>;

gboolean TakeFirstFont(PangoFontset*, PangoFont* font, gpointer first) {
  // This reference keeps the font alive after the fontset is released.
  static_cast<FontHandle*>(first)->reset(PANGO_FONT(g_object_ref(font)));
  // TRUE ends pango's walk after the first font.
  return TRUE;
}

// The fonts whose metrics pango takes the largest of: the set's first, then those of the sample text's runs.
std::vector<FontHandle> FontsMeasured(PangoContext* context, const PangoFontDescription* font) {
  PangoLanguage* language = pango_context_get_language(context);
  std::vector<FontHandle> fonts;
  if (PangoFontset* fontset =
          pango_font_map_load_fontset(pango_context_get_font_map(context), context, font, language)) {
    FontHandle first;
    pango_fontset_foreach(fontset, TakeFirstFont, &first);
    g_object_unref(fontset);
    if (first) {
      fonts.push_back(std::move(first));
    }
  }
  const char* sample = pango_language_get_sample_string(language);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
  GList* items = pango_itemize(context, sample, 0, static_cast<int>(std::strlen(sample)), attributes, nullptr);
  pango_attr_list_unref(attributes);
  for (GList* item = items; item; item = item->next) {
    PangoFont* used = static_cast<PangoItem*>(item->data)->analysis.font;
    // Runs that share a font add it once; fonts are compared by pointer.
    if (used && std::ranges::none_of(fonts, [used](const FontHandle& held) { return held.get() == used; })) {
      fonts.emplace_back(PANGO_FONT(g_object_ref(used)));
    }
  }
  g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
  return fonts;
}

bool IsTransformed(PangoFont* font) {
  // Without a fontconfig pattern there is no matrix to check, so such a font counts as transformed
  // and FontMetricsOf returns none.
  if (!PANGO_IS_FC_FONT(font)) {
    return true;
  }
  FcMatrix* matrix = nullptr;
  // A pattern without a matrix counts as untransformed, as does one whose matrix is the identity.
  return FcPatternGetMatrix(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_MATRIX, 0, &matrix) == FcResultMatch &&
         (matrix->xx != 1 || matrix->xy != 0 || matrix->yx != 0 || matrix->yy != 1);
}

FontMetrics FaceMetrics(PangoFont* font) {
  hb_font_extents_t extents{};
  hb_font_get_extents_for_direction(pango_font_get_hb_font(font), HB_DIRECTION_LTR, &extents);
  // HarfBuzz gives a descender below the baseline as a negative number: -2048 becomes a descent of
  // 2048.
  return FontMetrics{extents.ascender, -extents.descender};
}

}  // namespace

std::optional<FontMetrics> FontMetricsOf(PangoContext* context, const PangoFontDescription* font) {
  const std::vector<FontHandle> fonts = FontsMeasured(context, font);
  if (fonts.empty() || std::ranges::any_of(fonts, [](const FontHandle& held) { return IsTransformed(held.get()); })) {
    return std::nullopt;
  }
  FontMetrics largest = FaceMetrics(fonts.front().get());
  for (const FontHandle& held : fonts) {
    const FontMetrics own = FaceMetrics(held.get());
    largest = FontMetrics{std::max(largest.ascent, own.ascent), std::max(largest.descent, own.descent)};
  }
  return largest;
}

std::optional<int> PixelInkHeight(PlainTextWidths& widths, const PangoFontDescription* font, std::string_view text) {
  const std::optional<PlainTextWidths::Run> run = widths.Shape(font, text);
  if (!run) {
    return std::nullopt;
  }
  PangoRectangle ink;
  PangoRectangle logical;
  pango_glyph_string_extents(run->glyphs, run->font, &ink, &logical);
  // A layout's one line has its top at the run's logical top, and the layout rounds its ink outwards.
  const int top = ink.y - logical.y;
  // Each edge is rounded on its own: with PANGO_SCALE at 1024, a top of 1536 and an ink height of
  // 2048 reach from pixel 1 to pixel 4, which makes 3, not 2.
  return PANGO_PIXELS_CEIL(top + ink.height) - PANGO_PIXELS_FLOOR(top);
}

}  // namespace hlrender
