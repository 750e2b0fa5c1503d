/*
 * Turns a one-line pango layout, or a single shaped run, into glyph places that Show hands to
 * cairo. Of and OfRun both go through Add, which stores a run whole or refuses it, and one refusal
 * leaves the caller with none. Places stay in pango units until Show converts them and adds the
 * current point. Add also sizes the buffer that Show fills, so one object must not be drawn by two
 * threads at once.
 */
#include "GlyphRuns.h"

#include <algorithm>

#include <pango/pangocairo.h>

namespace hlrender {
namespace {

// Glyphs pango's renderer leaves out or draws as hex boxes; a space the font lacks is left out.
constexpr PangoGlyph kUnknownSpace = 0x20 | PANGO_GLYPH_UNKNOWN_FLAG;

// An offset, a centered baseline or extra attributes would change the drawing in ways that Add
// does not record.
bool PlacedPlainly(const PangoGlyphItem& run) {
  return run.start_x_offset == 0 && run.end_x_offset == 0 && run.y_offset == 0 &&
         !(run.item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) &&
         run.item->analysis.extra_attrs == nullptr;
}

}  // namespace

std::optional<GlyphRuns> GlyphRuns::Of(PangoLayout* layout) {
  if (pango_layout_get_line_count(layout) != 1 || pango_layout_get_attributes(layout)) {
    return std::nullopt;
  }
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  PangoRectangle line;
  pango_layout_iter_get_line_extents(iter, nullptr, &line);
  const int baseline = pango_layout_iter_get_baseline(iter);
  pango_layout_iter_free(iter);
  GlyphRuns runs;
  int x = line.x;
  for (GSList* item = pango_layout_get_line_readonly(layout, 0)->runs; item; item = item->next) {
    const auto* run = static_cast<const PangoGlyphItem*>(item->data);
    if (!PlacedPlainly(*run) || !runs.Add(run->item->analysis.font, run->glyphs, x, baseline)) {
      return std::nullopt;
    }
    x += pango_glyph_string_get_width(run->glyphs);
  }
  return runs;
}

std::optional<GlyphRuns> GlyphRuns::OfRun(PangoFont* font, const PangoGlyphString* glyphs, int baseline) {
  GlyphRuns runs;
  if (!runs.Add(font, glyphs, 0, baseline)) {
    return std::nullopt;
  }
  return runs;
}

bool GlyphRuns::Add(PangoFont* font, const PangoGlyphString* glyphs, int x, int y) {
  // The scaled font belongs to the pango font and no reference is taken, so the pango font must
  // outlive these runs.
  cairo_scaled_font_t* scaled =
      PANGO_IS_CAIRO_FONT(font) ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  if (!scaled) {
    return false;
  }
  Run placed{scaled, x, y, {}};
  int across = 0;
  for (int i = 0; i < glyphs->num_glyphs; ++i) {
    const PangoGlyphInfo& glyph = glyphs->glyphs[i];
    if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG && glyph.glyph != kUnknownSpace) {
      return false;
    }
    if (glyph.glyph != PANGO_GLYPH_EMPTY && glyph.glyph != kUnknownSpace) {
      placed.glyphs.push_back(Glyph{glyph.glyph, across + glyph.geometry.x_offset, glyph.geometry.y_offset});
    }
    // Glyphs left out still advance the pen: after widths of 5120 and 3072, the third glyph starts
    // at 8192 even if the second was a space the font lacks.
    across += glyph.geometry.width;
  }
  // The buffer fits the longest run: runs of 3 and 7 glyphs leave room for 7.
  placed_.resize(std::max(placed_.size(), placed.glyphs.size()));
  runs_.push_back(std::move(placed));
  return true;
}

void GlyphRuns::Show(cairo_t* cairo) const {
  double originX = 0;
  double originY = 0;
  cairo_get_current_point(cairo, &originX, &originY);
  for (const Run& run : runs_) {
    const double baseX = originX + static_cast<double>(run.x) / PANGO_SCALE;
    const double baseY = originY + static_cast<double>(run.y) / PANGO_SCALE;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      const Glyph& glyph = run.glyphs[i];
      placed_[i] = cairo_glyph_t{glyph.index, baseX + static_cast<double>(glyph.x) / PANGO_SCALE,
                                 glyph.y == 0 ? baseY : baseY + static_cast<double>(glyph.y) / PANGO_SCALE};
    }
    cairo_set_scaled_font(cairo, run.font);
    // The count is the run's own, as the buffer may hold places left from a longer run.
    cairo_show_glyphs(cairo, placed_.data(), static_cast<int>(run.glyphs.size()));
  }
}

}  // namespace hlrender
