#include "PlainTextWidths.h"

#include <algorithm>

#include <pango/pango.h>

namespace hlrender {

void PlainTextWidths::AttrListDeleter::operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }

void PlainTextWidths::GlyphsDeleter::operator()(PangoGlyphString* glyphs) const { pango_glyph_string_free(glyphs); }

PlainTextWidths::PlainTextWidths(PangoContext* context)
    : context_(context), noAttributes_(pango_attr_list_new()), glyphs_(pango_glyph_string_new()) {}

PlainTextWidths::~PlainTextWidths() = default;

bool PlainTextWidths::IsPlain(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::optional<int> PlainTextWidths::Width(const PangoFontDescription* font, std::string_view text) {
  if (!IsPlain(text)) {
    return std::nullopt;
  }
  // A layout rounds its glyphs' positions as its context says; so does shaping here.
  const PangoShapeFlags flags =
      pango_context_get_round_glyph_positions(context_) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
  const int length = static_cast<int>(text.size());
  pango_context_set_font_description(context_, font);
  GList* items = pango_itemize(context_, text.data(), 0, length, noAttributes_.get(), nullptr);
  int width = 0;
  for (GList* item = items; item; item = item->next) {
    auto* run = static_cast<PangoItem*>(item->data);
    pango_shape_item(run, text.data(), length, nullptr, glyphs_.get(), flags);
    width += pango_glyph_string_get_width(glyphs_.get());
    pango_item_free(run);
  }
  g_list_free(items);
  return width;
}

}  // namespace hlrender
