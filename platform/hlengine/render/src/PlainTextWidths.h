#pragma once

#include <bitset>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_buffer_t;
struct _PangoAttrList;
struct _PangoContext;
struct _PangoFont;
struct _PangoFontDescription;
struct _PangoGlyphString;
struct _PangoItem;

namespace hlrender {

// Widths of plain texts measured by shaping them directly. A one-line layout measures a text as the sum of its
// shaped runs, but on the way it makes an object, breaks the text into lines and works out every character's
// break properties; for a short word that is most of the cost. Text of printable ASCII alone has nothing a layout
// treats specially (line or paragraph breaks, tabs, bidirectional runs), so the runs pango itemizes it into,
// shaped as a layout shapes them, give the layout's width for a fraction of the work. Words are measured again and
// again while pages are built, and a long table's cells each bring words of their own. How pango itemizes plain
// text depends only on the font and on whether the text has a letter, so that is done once per font, not per word.
// The same run's glyphs are what a layout of the text would draw. A width alone is shaped by harfbuzz straight in
// the font pango keeps for the run, with the font's features, as pango shapes it: pango's own shaping wraps the
// font anew for every text, which costs a long table's unique cells nearly as much as the shaping itself.
class PlainTextWidths {
 public:
  // Measures in the context, leaving it as it is; what it found per font is found again after the context
  // changes (another transformation or font options of the drawing it follows).
  explicit PlainTextWidths(_PangoContext* context);
  ~PlainTextWidths();
  PlainTextWidths(const PlainTextWidths&) = delete;
  PlainTextWidths& operator=(const PlainTextWidths&) = delete;

  // Whether the text is measured here: not empty, printable ASCII alone.
  static bool IsPlain(std::string_view text);

  // The text's width in pango units, as a one-line layout of it in the font (without attributes) gives it;
  // none when the text is not plain, or has a character the font's run would not draw.
  std::optional<int> Width(const _PangoFontDescription* font, std::string_view text);

  // The one run of a plain text: the font pango picks for it and its glyphs, shaped as a layout shapes them.
  struct Run {
    _PangoFont* font;
    _PangoGlyphString* glyphs;  // valid until the next text is measured or shaped
  };
  // The text's run; none where `Width` gives none.
  std::optional<Run> Shape(const _PangoFontDescription* font, std::string_view text);

 private:
  struct AttrListDeleter {
    void operator()(_PangoAttrList* list) const;
  };
  struct GlyphsDeleter {
    void operator()(_PangoGlyphString* glyphs) const;
  };
  struct BufferDeleter {
    void operator()(hb_buffer_t* buffer) const;
  };
  struct ItemDeleter {
    void operator()(_PangoItem* item) const;
  };
  struct DescriptionDeleter {
    void operator()(_PangoFontDescription* description) const;
  };
  // The one run pango makes of a plain text in a font: in the Latin script when the text has a letter, in the
  // common script otherwise. It holds for a text whose characters the font pango picks for the run has before
  // any other font of its set (`alone`); pango would give any other character a run in another font.
  struct Runs {
    std::unique_ptr<_PangoItem, ItemDeleter> latin;
    std::unique_ptr<_PangoItem, ItemDeleter> common;
    std::bitset<128> alone;
  };
  // Fonts told apart by what they describe, as pango tells them apart.
  struct DescriptionHash {
    size_t operator()(const _PangoFontDescription* description) const;
  };
  struct DescriptionEqual {
    bool operator()(const _PangoFontDescription* a, const _PangoFontDescription* b) const;
  };

  // The item pango makes of the text in the font; null where `Width` gives none.
  const _PangoItem* RunOf(const _PangoFontDescription* font, std::string_view text);
  bool RoundsPositions() const;
  // Whether fonts are placed as harfbuzz places them: a transformed context scales what it gives.
  bool Untransformed() const;
  int ShapedWidth(const _PangoItem& run, std::string_view text);
  const Runs& RunsFor(const _PangoFontDescription* font);
  Runs Itemize(const _PangoFontDescription* font);
  std::unique_ptr<_PangoItem, ItemDeleter> OnlyRun(const _PangoFontDescription* font, std::string_view sample);

  _PangoContext* context_;
  // The context's serial the runs were found in.
  unsigned serial_;
  // Kept from one text to the next: shaping grows it as a text needs.
  std::unique_ptr<_PangoGlyphString, GlyphsDeleter> glyphs_;
  std::unique_ptr<hb_buffer_t, BufferDeleter> buffer_;
  // The fonts' descriptions as measured first, which the runs are found by.
  std::vector<std::unique_ptr<_PangoFontDescription, DescriptionDeleter>> fonts_;
  std::unordered_map<const _PangoFontDescription*, Runs, DescriptionHash, DescriptionEqual> runs_;
};

}  // namespace hlrender
