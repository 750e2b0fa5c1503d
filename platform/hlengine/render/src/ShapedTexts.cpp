/*
 * Keeps shaped texts between paints in two generations of a hash map, keyed by font pointer and
 * text. A caller first brings the context in line with Follow, then asks Find, and on null shapes
 * the text through KeepPlain or Keep. Each entry remembers the context's serial at shaping; a
 * differing serial tells Find that the shape is stale.
 */
#include "ShapedTexts.h"

#include <utility>

#include <pango/pangocairo.h>

namespace hlrender {
namespace {

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

}  // namespace

ShapedTexts::ShapedTexts(PangoContext* context, size_t capacity)
    : context_(context),
      capacity_(capacity),
      followedOptions_(cairo_font_options_create()),
      targetOptions_(cairo_font_options_create()),
      ownOptions_(cairo_font_options_create()),
      plain_(context) {}

void ShapedTexts::Follow(cairo_t* cairo) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cairo, &matrix);
  cairo_surface_get_font_options(cairo_get_target(cairo), targetOptions_.get());
  // Pango reads the drawing's own options only for a context without options of its own.
  if (!pango_cairo_context_get_font_options(context_)) {
    cairo_get_font_options(cairo, ownOptions_.get());
    cairo_font_options_merge(targetOptions_.get(), ownOptions_.get());
  }
  if (followed_ && SameMatrix(matrix, followedMatrix_) &&
      cairo_font_options_equal(targetOptions_.get(), followedOptions_.get())) {
    return;
  }
  // Reached on the first call whatever the matrix and options are, since nothing has been followed
  // yet.
  pango_cairo_update_context(cairo, context_);
  followed_ = true;
  followedMatrix_ = matrix;
  // The swap keeps the options just applied without a copy; the old ones become scratch space that
  // the next call overwrites.
  std::swap(followedOptions_, targetOptions_);
}

void ShapedTexts::Shape::Show(cairo_t* cairo) const {
  if (glyphs) {
    glyphs->Show(cairo);
  } else {
    pango_cairo_show_layout(cairo, layout);
  }
}

void ShapedTexts::LayoutDeleter::operator()(PangoLayout* layout) const { g_object_unref(layout); }

void ShapedTexts::FontDeleter::operator()(PangoFont* font) const { g_object_unref(font); }

// The pointer stays good while its entry is kept: moving between generations moves map nodes, not
// their contents. A later Keep or KeepPlain may drop the older generation, so don't hold it across
// those.
const ShapedTexts::Shape* ShapedTexts::Find(const void* font, std::string_view text) {
  Entry* kept = Recent(KeyView{font, text});
  // An entry without a layout is a plain text, which has nothing to be shaped again from. Recent
  // has already moved it to the recent generation, so erasing it there is enough.
  if (kept && !kept->owned && kept->serial != pango_context_get_serial(context_)) {
    recent_.erase(recent_.find(KeyView{font, text}));
    return nullptr;
  }
  return kept ? &Current(*kept) : nullptr;
}

const ShapedTexts::Shape& ShapedTexts::Keep(const void* font, std::string_view text, PangoLayout* layout) {
  Entry& kept = Add(font, text);
  // Takes over the caller's reference and releases the layout kept under this key before, if there
  // was one. The font is cleared as well, since the entry may have held a plain text.
  kept.owned.reset(layout);
  kept.font.reset();
  kept.shape = Shape{layout, pango_layout_get_baseline(layout), GlyphRuns::Of(layout)};
  return kept.shape;
}

const ShapedTexts::Shape* ShapedTexts::KeepPlain(const void* font, const PangoFontDescription* description,
                                                 std::string_view text) {
  // Both ways to fail come before Add, so a text that can't be kept takes no room and pushes no
  // generation out.
  const std::optional<PlainTextWidths::Run> run = plain_.Shape(description, text);
  if (!run) {
    return nullptr;
  }
  // A one-run line's baseline lies as far under its top as the run's logical extents reach above it.
  PangoRectangle logical;
  pango_glyph_string_extents(run->glyphs, run->font, nullptr, &logical);
  // Pango's y grows downwards, so the extents' top is negative: a logical.y of -12288 gives a
  // baseline of 12288 units, which is 12 at 1024 units each.
  std::optional<GlyphRuns> glyphs = GlyphRuns::OfRun(run->font, run->glyphs, -logical.y);
  if (!glyphs) {
    return nullptr;
  }
  Entry& kept = Add(font, text);
  kept.owned.reset();
  kept.font.reset(PANGO_FONT(g_object_ref(run->font)));
  kept.shape = Shape{nullptr, -logical.y, std::move(glyphs)};
  return &kept.shape;
}

ShapedTexts::Entry& ShapedTexts::Add(const void* font, std::string_view text) {
  if (recent_.size() >= capacity_) {
    // A full recent generation becomes the older one, and what was still in the older one is freed
    // at once. That replaces tracking each text's last use.
    older_ = std::exchange(recent_, {});
  }
  Entry& kept = recent_[Key{font, std::string(text)}];
  kept.serial = pango_context_get_serial(context_);
  return kept;
}

// A text found among the older ones moves to the recent ones, so that what is still drawn stays kept.
ShapedTexts::Entry* ShapedTexts::Recent(const KeyView& key) {
  if (auto found = recent_.find(key); found != recent_.end()) {
    return &found->second;
  }
  auto found = older_.find(key);
  if (found == older_.end()) {
    return nullptr;
  }
  auto node = older_.extract(found);
  return &recent_.insert(std::move(node)).position->second;
}

const ShapedTexts::Shape& ShapedTexts::Current(Entry& entry) const {
  const unsigned serial = pango_context_get_serial(context_);
  if (entry.serial != serial) {
    // Only an entry with a layout gets here with an old serial, because Find drops stale plain
    // ones first. The layout must be told of the change before its baseline and glyphs are read,
    // or they would come from the old shaping.
    pango_layout_context_changed(entry.shape.layout);
    entry.shape.baseline = pango_layout_get_baseline(entry.shape.layout);
    entry.shape.glyphs = GlyphRuns::Of(entry.shape.layout);
    entry.serial = serial;
  }
  return entry.shape;
}

}  // namespace hlrender
