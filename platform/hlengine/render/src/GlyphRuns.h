#pragma once

#include <optional>
#include <vector>

#include <cairo.h>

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

  std::vector<Run> runs_;
  // Where a run's glyphs go on the page, worked out anew at every drawing.
  mutable std::vector<cairo_glyph_t> placed_;
};

}  // namespace hlrender
