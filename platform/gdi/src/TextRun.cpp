/*
 * Measures and draws one run of text with Pango, or with plain boxes for the test face.
 * CharacterEdges converts the text to UTF-8, asks the layout for positions by byte offset and
 * reports them per UTF-16 unit. DrawTextRun uses the same edges for its boxes and underlines, so
 * drawn marks agree with measured widths.
 */
#include "TextRun.h"

#include <memory>
#include <string>

#include "FontFaces.h"
#include "crt/Utf.h"

namespace gdi {
namespace {

struct LayoutUnref {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutUnref>;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-8 offset at which each UTF-16 unit starts.
std::vector<int> Utf8Offsets(std::u16string_view text) {
  // Pango indexes by UTF-8 byte while callers count UTF-16 units. Units of one, two and three
  // bytes start at 0, 1 and 3, with the end at 6. Both halves of a surrogate pair get the offset
  // where their four bytes begin.
  std::vector<int> offsets(text.size() + 1, 0);
  int offset = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    offsets[i] = offset;
    const char16_t unit = text[i];
    if (unit < 0x80) {
      offset += 1;
    } else if (unit < 0x800) {
      offset += 2;
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      offset += 4;
      offsets[++i] = offset - 4;
    } else {
      // An unpaired surrogate also counts as three bytes, so Utf16ToUtf8 must write three for it
      // or the later offsets would shift.
      offset += 3;
    }
  }
  offsets[text.size()] = offset;
  return offsets;
}

LayoutPtr MakeLayout(const Font& font, const std::string& utf8) {
  LayoutPtr layout(pango_layout_new(ThreadPangoContext()));
  pango_layout_set_font_description(layout.get(), font.Description());
  pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
  return layout;
}

// Rounds to the nearest pixel for non-negative values. PANGO_SCALE is 1024, so 1500 units give 1
// and 1536 give 2.
int PixelsOf(int pangoUnits) { return (pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE; }

void FillBox(cairo_t* cairo, int x, int y, int width, int height) {
  cairo_rectangle(cairo, x, y, width, height);
  cairo_fill(cairo);
}

void SetColor(cairo_t* cairo, COLORREF color) {
  cairo_set_source_rgb(cairo, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

}  // namespace

std::vector<int> CharacterEdges(const Font& font, std::u16string_view text) {
  std::vector<int> edges(text.size() + 1, 0);
  // Every character of the test face has the same width, so no layout is needed: at width 10,
  // three characters have edges 0, 10, 20 and 30.
  if (font.IsTestFace()) {
    for (size_t i = 0; i <= text.size(); ++i) {
      edges[i] = static_cast<int>(i) * font.TestCharWidth();
    }
    return edges;
  }
  if (text.empty()) {
    return edges;
  }
  const std::string utf8 = crt::Utf16ToUtf8(text);
  const std::vector<int> offsets = Utf8Offsets(text);
  LayoutPtr layout = MakeLayout(font, utf8);
  for (size_t i = 0; i < text.size(); ++i) {
    // The second half of a pair repeats the edge of the first, so the pair's whole width falls on
    // its second unit.
    if (i > 0 && IsLowSurrogate(text[i])) {
      edges[i] = edges[i - 1];
      continue;
    }
    PangoRectangle position;
    pango_layout_index_to_pos(layout.get(), offsets[i], &position);
    edges[i] = PixelsOf(position.x);
  }
  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  edges[text.size()] = PixelsOf(logical.width);
  return edges;
}

void DrawTextRun(cairo_t* cairo, const Font& font, std::u16string_view text, int x, int top, COLORREF color,
                 size_t underlined) {
  SetColor(cairo, color);
  const FontMetrics& metrics = font.Metrics();
  const std::vector<int> edges = CharacterEdges(font, text);
  // The test face draws a full-height box for a character, a single bottom row for a full stop and
  // nothing for a space.
  if (font.IsTestFace()) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'.') {
        FillBox(cairo, x + edges[i], top + metrics.Height() - 1, edges[i + 1] - edges[i], 1);
      } else if (text[i] != u' ') {
        FillBox(cairo, x + edges[i], top, edges[i + 1] - edges[i], metrics.Height());
      }
    }
  } else if (!text.empty()) {
    LayoutPtr layout = MakeLayout(font, crt::Utf16ToUtf8(text));
    const double baseline = pango_layout_get_baseline(layout.get()) / double(PANGO_SCALE);
    // Pango places a layout by its top, so it is shifted to put its baseline at the font's ascent.
    // With ascent 13 and a layout baseline of 15.5, it starts 2.5 above top.
    cairo_move_to(cairo, x, top + metrics.ascent - baseline);
    pango_cairo_show_layout(cairo, layout.get());
  }
  const int underlineY = top + metrics.ascent;
  const LOGFONTW& logFont = font.LogFont();
  if (logFont.lfUnderline) {
    FillBox(cairo, x, underlineY, edges.back(), 1);
  }
  if (logFont.lfStrikeOut) {
    FillBox(cairo, x, top + metrics.ascent * 2 / 3, edges.back(), 1);
  }
  // npos is never below the size, so it draws no mark. For a valid index the edge after it exists
  // as well.
  if (underlined < text.size()) {
    FillBox(cairo, x + edges[underlined], underlineY, edges[underlined + 1] - edges[underlined], 1);
  }
}

}  // namespace gdi
