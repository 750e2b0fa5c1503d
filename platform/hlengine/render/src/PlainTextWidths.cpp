#include "PlainTextWidths.h"

#include <algorithm>
#include <array>

#include <hb.h>
#include <pango/pango.h>

namespace hlrender {
namespace {

constexpr char kFirstPlain = 0x20;
constexpr char kLastPlain = 0x7E;
// More than any font configuration asks of a font.
constexpr unsigned kMostFeatures = 32;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A pango language is its tag's text (which pango's own accessor hands out with a C cast).
hb_language_t LanguageOf(const PangoItem& run) {
  return hb_language_from_string(reinterpret_cast<const char*>(run.analysis.language), -1);
}

}  // namespace

void PlainTextWidths::AttrListDeleter::operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }

void PlainTextWidths::GlyphsDeleter::operator()(PangoGlyphString* glyphs) const { pango_glyph_string_free(glyphs); }

void PlainTextWidths::BufferDeleter::operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }

void PlainTextWidths::ItemDeleter::operator()(PangoItem* item) const { pango_item_free(item); }

void PlainTextWidths::DescriptionDeleter::operator()(PangoFontDescription* description) const {
  pango_font_description_free(description);
}

size_t PlainTextWidths::DescriptionHash::operator()(const PangoFontDescription* description) const {
  return pango_font_description_hash(description);
}

bool PlainTextWidths::DescriptionEqual::operator()(const PangoFontDescription* a, const PangoFontDescription* b) const {
  return pango_font_description_equal(a, b);
}

PlainTextWidths::PlainTextWidths(PangoContext* context)
    : context_(context),
      serial_(pango_context_get_serial(context)),
      glyphs_(pango_glyph_string_new()),
      buffer_(hb_buffer_create()) {}

PlainTextWidths::~PlainTextWidths() = default;

bool PlainTextWidths::IsPlain(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= kFirstPlain && c <= kLastPlain; });
}

std::optional<int> PlainTextWidths::Width(const PangoFontDescription* font, std::string_view text) {
  const PangoItem* run = RunOf(font, text);
  if (!run) {
    return std::nullopt;
  }
  if (Untransformed()) {
    return ShapedWidth(*run, text);
  }
  const std::optional<Run> shaped = Shape(font, text);
  return shaped ? std::optional<int>(pango_glyph_string_get_width(shaped->glyphs)) : std::nullopt;
}

std::optional<PlainTextWidths::Run> PlainTextWidths::Shape(const PangoFontDescription* font, std::string_view text) {
  const PangoItem* made = RunOf(font, text);
  if (!made) {
    return std::nullopt;
  }
  PangoItem run = *made;
  run.offset = 0;
  run.length = static_cast<int>(text.size());
  run.num_chars = run.length;
  // A layout rounds its glyphs' positions as its context says; so does shaping here.
  const PangoShapeFlags flags = RoundsPositions() ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
  pango_shape_item(&run, text.data(), run.length, nullptr, glyphs_.get(), flags);
  return Run{made->analysis.font, glyphs_.get()};
}

const PangoItem* PlainTextWidths::RunOf(const PangoFontDescription* font, std::string_view text) {
  if (!IsPlain(text)) {
    return nullptr;
  }
  const Runs& runs = RunsFor(font);
  const bool alone = std::all_of(text.begin(), text.end(), [&runs](char c) { return runs.alone[c]; });
  const PangoItem* made = std::any_of(text.begin(), text.end(), IsLetter) ? runs.latin.get() : runs.common.get();
  return alone ? made : nullptr;
}

bool PlainTextWidths::RoundsPositions() const { return pango_context_get_round_glyph_positions(context_); }

bool PlainTextWidths::Untransformed() const {
  const PangoMatrix* matrix = pango_context_get_matrix(context_);
  return !matrix || (matrix->xx == 1 && matrix->xy == 0 && matrix->yx == 0 && matrix->yy == 1);
}

// The text as the one item of its own paragraph, left to right, in the item's script and language, with the
// features the font's configuration gives it: what pango hands harfbuzz for it. The font pango keeps measures in
// pango units; a layout rounds each glyph's advance where its context rounds positions.
int PlainTextWidths::ShapedWidth(const PangoItem& run, std::string_view text) {
  hb_buffer_t* buffer = buffer_.get();
  hb_buffer_clear_contents(buffer);
  const int length = static_cast<int>(text.size());
  hb_buffer_add_utf8(buffer, text.data(), length, 0, length);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, hb_script_from_iso15924_tag(
                                   g_unicode_script_to_iso15924(static_cast<GUnicodeScript>(run.analysis.script))));
  hb_buffer_set_language(buffer, LanguageOf(run));
  hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
  std::array<hb_feature_t, kMostFeatures> features{};
  guint featureCount = 0;
  pango_font_get_features(run.analysis.font, features.data(), kMostFeatures, &featureCount);
  hb_shape(pango_font_get_hb_font(run.analysis.font), buffer, features.data(), featureCount);
  unsigned glyphCount = 0;
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &glyphCount);
  const bool round = RoundsPositions();
  int width = 0;
  for (unsigned glyph = 0; glyph < glyphCount; ++glyph) {
    width += round ? PANGO_UNITS_ROUND(positions[glyph].x_advance) : positions[glyph].x_advance;
  }
  return width;
}

const PlainTextWidths::Runs& PlainTextWidths::RunsFor(const PangoFontDescription* font) {
  // Fonts of the context as it was may place glyphs otherwise than it now does.
  if (const unsigned serial = pango_context_get_serial(context_); serial != serial_) {
    runs_.clear();
    fonts_.clear();
    serial_ = serial;
  }
  if (const auto found = runs_.find(font); found != runs_.end()) {
    return found->second;
  }
  fonts_.emplace_back(pango_font_description_copy(font));
  return runs_.emplace(fonts_.back().get(), Itemize(font)).first->second;
}

PlainTextWidths::Runs PlainTextWidths::Itemize(const PangoFontDescription* font) {
  Runs runs{OnlyRun(font, "a"), OnlyRun(font, "0"), {}};
  if (!runs.latin || !runs.common || runs.latin->analysis.font != runs.common->analysis.font) {
    return runs;
  }
  PangoFontset* fontset =
      pango_font_map_load_fontset(pango_context_get_font_map(context_), context_, font, runs.latin->analysis.language);
  if (!fontset) {
    return runs;
  }
  for (char c = kFirstPlain; c <= kLastPlain; ++c) {
    PangoFont* picked = pango_fontset_get_font(fontset, static_cast<guint>(c));
    runs.alone[c] = picked == runs.latin->analysis.font && pango_font_has_char(picked, static_cast<gunichar>(c));
    g_object_unref(picked);
  }
  g_object_unref(fontset);
  return runs;
}

// The run pango makes of the sample in the font; null when it makes more than one. The font comes as the sample's
// attribute rather than as the context's: setting the context's counts as a change of the context, and every
// layout kept in a drawing context would be shaped again.
std::unique_ptr<PangoItem, PlainTextWidths::ItemDeleter> PlainTextWidths::OnlyRun(const PangoFontDescription* font,
                                                                                  std::string_view sample) {
  const std::unique_ptr<PangoAttrList, AttrListDeleter> attributes(pango_attr_list_new());
  pango_attr_list_insert(attributes.get(), pango_attr_font_desc_new(font));
  GList* items = pango_itemize(context_, sample.data(), 0, static_cast<int>(sample.size()), attributes.get(), nullptr);
  std::unique_ptr<PangoItem, ItemDeleter> only;
  if (items && !items->next) {
    only.reset(static_cast<PangoItem*>(items->data));
  } else {
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
    return nullptr;
  }
  g_list_free(items);
  return only;
}

}  // namespace hlrender
