#pragma once

#include <optional>
#include <vector>

#include <cairo.h>

struct _PangoFont;
struct _PangoGlyphString;
struct _PangoLayout;

namespace hlrender {

// The glyphs of a one-line layout, read out of it once, so that drawing the layout again places them with
// cairo directly instead of walking the layout through pango's renderer every time. The places are worked out
// the way pango's cairo renderer works them out, operation for operation, so that the pixels are the same.
class GlyphRuns {
 public:
  // The layout's glyphs; none for what only pango's renderer draws as it should: more than one line,
  // attributes (underlines, strikes), glyphs a font lacks, runs shifted or pushed apart.
  static std::optional<GlyphRuns> Of(_PangoLayout* layout);
  // The glyphs of a one-run line in the font, laid out as a layout lays out such a line; none for glyphs the
  // font lacks. `baseline` is where the line's baseline lies under its top, in pango units.
  static std::optional<GlyphRuns> OfRun(_PangoFont* font, const _PangoGlyphString* glyphs, int baseline);

  // Draws the glyphs with the layout's origin at the current point, in the source set.
  void Show(cairo_t* cairo) const;

 private:
  // A glyph's place in pango units: across, from its run's start; down, from the baseline.
  struct Glyph {
    unsigned long index;
    int x;
    int y;
  };
  // Glyphs of one font, from the layout's origin in pango units: the line's left edge plus the runs before it
  // across, the line's baseline down.
  struct Run {
    cairo_scaled_font_t* font;
    int x;
    int y;
    std::vector<Glyph> glyphs;
  };

  // Adds the glyphs of a run in the font from (x, y); false when pango would draw one of them otherwise.
  bool Add(_PangoFont* font, const _PangoGlyphString* glyphs, int x, int y);

  std::vector<Run> runs_;
  // Where a run's glyphs go on the page, worked out anew at every drawing.
  mutable std::vector<cairo_glyph_t> placed_;
};

}  // namespace hlrender
