#pragma once

#include <optional>
#include <string_view>

struct _PangoContext;
struct _PangoFontDescription;

namespace hlrender {

// A font's ascent and descent in pango units, as pango_context_get_metrics gives them: the largest of those of the
// first font of the description's set and of the fonts its language's sample text is itemized into, each read from
// the face's own extents. pango reads them so too, but on the way it lays the sample text and the digits out in a
// context of its own, for character widths nothing here reads, and that context loads each font again; for a page
// of a few fonts, that is a good part of its start.
struct FontMetrics {
  int ascent;
  int descent;
};

// None for a font whose face pango transforms (a slanted or stretched face made from another), left to pango.
std::optional<FontMetrics> FontMetricsOf(_PangoContext* context, const _PangoFontDescription* font);

class PlainTextWidths;

// The height in pixels of the ink of a plain text in the font, as a one-line layout of it (without attributes)
// gives it in whole pixels; none where the widths cannot shape the text.
std::optional<int> PixelInkHeight(PlainTextWidths& widths, const _PangoFontDescription* font, std::string_view text);

}  // namespace hlrender
