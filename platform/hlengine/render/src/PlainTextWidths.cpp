#include "PlainTextWidths.h"

#include <algorithm>

#include <pango/pango.h>

namespace hlrender {
namespace {

constexpr char kFirstPlain = 0x20;
constexpr char kLastPlain = 0x7E;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void PlainTextWidths::AttrListDeleter::operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }

void PlainTextWidths::GlyphsDeleter::operator()(PangoGlyphString* glyphs) const { pango_glyph_string_free(glyphs); }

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
    : context_(context), serial_(pango_context_get_serial(context)), glyphs_(pango_glyph_string_new()) {}

PlainTextWidths::~PlainTextWidths() = default;

bool PlainTextWidths::IsPlain(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= kFirstPlain && c <= kLastPlain; });
}

std::optional<int> PlainTextWidths::Width(const PangoFontDescription* font, std::string_view text) {
  const std::optional<Run> run = Shape(font, text);
  return run ? std::optional<int>(pango_glyph_string_get_width(run->glyphs)) : std::nullopt;
}

std::optional<PlainTextWidths::Run> PlainTextWidths::Shape(const PangoFontDescription* font, std::string_view text) {
  if (!IsPlain(text)) {
    return std::nullopt;
  }
  const Runs& runs = RunsFor(font);
  const bool alone = std::all_of(text.begin(), text.end(), [&runs](char c) { return runs.alone[c]; });
  const PangoItem* made = std::any_of(text.begin(), text.end(), IsLetter) ? runs.latin.get() : runs.common.get();
  if (!alone || !made) {
    return std::nullopt;
  }
  PangoItem run = *made;
  run.offset = 0;
  run.length = static_cast<int>(text.size());
  run.num_chars = run.length;
  // A layout rounds its glyphs' positions as its context says; so does shaping here.
  const PangoShapeFlags flags =
      pango_context_get_round_glyph_positions(context_) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
  pango_shape_item(&run, text.data(), run.length, nullptr, glyphs_.get(), flags);
  return Run{made->analysis.font, glyphs_.get()};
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
