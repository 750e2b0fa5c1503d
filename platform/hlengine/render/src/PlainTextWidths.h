#pragma once

#include <memory>
#include <optional>
#include <string_view>

struct _PangoAttrList;
struct _PangoContext;
struct _PangoFontDescription;
struct _PangoGlyphString;

namespace hlrender {

// Widths of plain texts measured by shaping them directly. A one-line layout measures a text as the sum of its
// shaped runs, but on the way it makes an object, breaks the text into lines and works out every character's
// break properties; for a short word that is most of the cost. Text of printable ASCII alone has nothing a layout
// treats specially (line or paragraph breaks, tabs, bidirectional runs), so the runs pango itemizes it into,
// shaped as a layout shapes them, give the layout's width for a fraction of the work. Words are measured again and
// again while pages are built, and a long table's cells each bring words of their own.
class PlainTextWidths {
 public:
  // Measures in the context, whose font description it sets to the font of each text measured.
  explicit PlainTextWidths(_PangoContext* context);
  ~PlainTextWidths();
  PlainTextWidths(const PlainTextWidths&) = delete;
  PlainTextWidths& operator=(const PlainTextWidths&) = delete;

  // Whether the text is measured here: not empty, printable ASCII alone.
  static bool IsPlain(std::string_view text);

  // The text's width in pango units, as a one-line layout of it in the font (without attributes) gives it;
  // none when the text is not plain.
  std::optional<int> Width(const _PangoFontDescription* font, std::string_view text);

 private:
  struct AttrListDeleter {
    void operator()(_PangoAttrList* list) const;
  };
  struct GlyphsDeleter {
    void operator()(_PangoGlyphString* glyphs) const;
  };

  _PangoContext* context_;
  std::unique_ptr<_PangoAttrList, AttrListDeleter> noAttributes_;
  // Kept from one text to the next: shaping grows it as a text needs.
  std::unique_ptr<_PangoGlyphString, GlyphsDeleter> glyphs_;
};

}  // namespace hlrender
