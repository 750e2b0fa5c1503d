/*
 * Answers litehtml's requests for fonts, text measurement, images, imported sheets and drawing,
 * using Pango for text and cairo for the picture. A font handle given to litehtml is the address
 * of a Font kept here, and measuring and drawing both turn it back into that object. Text is
 * measured with one context and drawn with another, and both widths and shapes are cached. Drawing
 * calls honour the stack of clips that set_clip and del_clip maintain, and text also the current
 * text limit. Imported sheets are gathered while a page is built, until TakeImportedSheets
 * collects them and starts a new round.
 */
#include "CairoContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include <pango/pangocairo.h>

#include "DrawnElements.h"
#include "LayerPainter.h"
#include "PictureContext.h"
#include "WordWidths.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/ResourceLoader.h"

namespace hlrender {
namespace {

// In pixels; litehtml gets it as the size of text that names none.
constexpr int kDefaultFontSize = 13;
// Texts kept shaped between paints, a generation at a time: about three full screens of distinct words.
constexpr size_t kShapesKept = 1024;
constexpr const char* kSansFamily = "DejaVu Sans";

// Every family a page names maps onto one of the three DejaVu faces.
const char* FamilyFor(const char* faceName) {
  // A null name becomes empty and ends up as the sans face. Monospace is looked for in the whole
  // list, so "Arial, monospace" gives DejaVu Sans Mono.
  const std::string names = crt::AsciiToLower(faceName ? faceName : "");
  if (names.find("mono") != std::string::npos || names.find("courier") != std::string::npos) {
    return "DejaVu Sans Mono";
  }
  // Only the first family decides between serif and sans: "Georgia, Arial" is serif, "Arial,
  // Times" is not. The test for "sans" has to come first, because "sans-serif" contains "serif"
  // too.
  const std::string first = names.substr(0, names.find(','));
  if (first.find("sans") == std::string::npos &&
      (first.find("serif") != std::string::npos || first.find("times") != std::string::npos ||
       first.find("georgia") != std::string::npos)) {
    return "DejaVu Serif";
  }
  return kSansFamily;
}

// Colour parts are 0 to 255 and cairo wants 0 to 1, so an alpha of 51 becomes 0.2.
void SetColor(cairo_t* cairo, const litehtml::web_color& color) {
  cairo_set_source_rgba(cairo, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

// A rectangle with the corners of its top left radius, or plain when that radius is 0.
void RectanglePath(cairo_t* cairo, double x, double y, double width, double height, double radius) {
  // Opposite corners may not overlap, so the radius is held to half the shorter side: a 10 by 6
  // box with radius 5 gets 3.
  radius = std::min({radius, width / 2, height / 2});
  if (radius <= 0) {
    cairo_rectangle(cairo, x, y, width, height);
    return;
  }
  // Without a new sub-path, cairo would draw a line from the previous current point to the first
  // arc. The arcs run clockwise from the top right corner, and cairo joins each to the one before
  // with a straight edge.
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + width - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cairo, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
  cairo_arc(cairo, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cairo, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cairo);
}

// Compares the other three sides with the top one in width, style and colour; the radii are not
// looked at.
bool SameBorders(const litehtml::borders& borders) {
  auto same = [&](const litehtml::border& side) {
    return side.width == borders.top.width && side.style == borders.top.style &&
           side.color.red == borders.top.color.red && side.color.green == borders.top.color.green &&
           side.color.blue == borders.top.color.blue && side.color.alpha == borders.top.color.alpha;
  };
  return same(borders.left) && same(borders.right) && same(borders.bottom);
}

// litehtml hands over "@import" addresses written as strings with their quotes.
std::string Unquoted(const std::string& url) {
  // The length check keeps a lone quote character as it is, since its front and back are the same
  // character.
  if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') && url.back() == url.front()) {
    return url.substr(1, url.size() - 2);
  }
  return url;
}

// Pango counts in 1/1024 of a pixel: 1536 units are 1.5 pixels and round to 2.
int PangoToPixels(int units) { return static_cast<int>(std::lround(static_cast<double>(units) / PANGO_SCALE)); }

// The overflow clips in force, applied for one drawing and lifted after it. Without clips the state is left
// as the drawing leaves it, which saves a save and restore per drawing: every drawing sets the source and
// line width it uses first.
class ClipScope {
 public:
  // A null cairo_ marks that nothing was saved, so the destructor knows not to restore.
  ClipScope(cairo_t* cairo, const std::vector<litehtml::position>& clips) : cairo_(clips.empty() ? nullptr : cairo) {
    if (!cairo_) {
      return;
    }
    cairo_save(cairo_);
    // Each cairo_clip narrows the clip already set, so what remains is the area common to all of
    // them.
    for (const litehtml::position& clip : clips) {
      cairo_rectangle(cairo_, clip.x, clip.y, clip.width, clip.height);
      cairo_clip(cairo_);
    }
  }
  ~ClipScope() {
    if (cairo_) {
      cairo_restore(cairo_);
    }
  }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  cairo_t* cairo_;
};

}  // namespace

// One entry for each distinct mix of face, size, weight, slant and decoration. It owns its
// description, and it carries its own width cache, so a cached text needs no font in its key.
struct CairoContainer::Font {
  PangoFontDescription* description = nullptr;
  unsigned decoration = 0;
  litehtml::font_metrics metrics;
  WordWidths widths;

  ~Font() { pango_font_description_free(description); }
};

namespace {

// The caller owns the layout and releases it or passes it on. The length is given explicitly
// because a string_view need not end in a NUL.
PangoLayout* MakeLayout(PangoContext* context, const CairoContainer::Font& font, std::string_view text) {
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.description);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  if (font.decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
    PangoAttrList* attributes = pango_attr_list_new();
    if (font.decoration & litehtml::font_decoration_underline) {
      // The list takes ownership of the attribute, so it is not freed separately.
      pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    }
    if (font.decoration & litehtml::font_decoration_linethrough) {
      pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    }
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list by now; this drops the local one.
    pango_attr_list_unref(attributes);
  }
  return layout;
}

}  // namespace

// A PangoContext is reference counted, and others may still hold it, so it is released rather than
// freed.
void CairoContainer::ContextDeleter::operator()(PangoContext* context) const { g_object_unref(context); }

// The width measurer and the shape cache are given raw pointers to the contexts, so both contexts
// must be declared before them in the class: members are built in that order and destroyed in
// reverse.
CairoContainer::CairoContainer()
    : measuring_(MakeMeasuringContext()),
      drawing_(MakeContext()),
      plainWidths_(measuring_.get()),
      shapes_(drawing_.get(), kShapesKept) {}

// Defined here because Font is complete only in this file, and destroying the kept fonts needs its
// full type.
CairoContainer::~CairoContainer() = default;

// Hinting is off for outlines and metrics alike, so advances keep their fractions instead of
// snapping to whole pixels.
CairoContainer::Context CairoContainer::MakeContext() {
  Context context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  pango_cairo_context_set_font_options(context.get(), options);
  pango_cairo_context_set_resolution(context.get(), 96);
  // Pango has copied the options, so they can go.
  cairo_font_options_destroy(options);
  // Fixed so that shaping does not follow the language of the user's locale.
  pango_context_set_language(context.get(), pango_language_from_string("en"));
  return context;
}

// Words are measured for drawings on pictures, and with their font options the two contexts share each font.
CairoContainer::Context CairoContainer::MakeMeasuringContext() {
  Context context = MakeContext();
  FollowPictures(context.get());
  return context;
}

litehtml::uint_ptr CairoContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                               litehtml::font_style italic, unsigned int decoration,
                                               litehtml::font_metrics* fm) {
  // Font libraries refuse or fail on huge sizes, and each size asked for is a font kept for good.
  size = std::clamp(size, 0, litehtml::max_font_size);
  const char* family = FamilyFor(faceName);
  // The key uses the mapped family, not the page's own name, so Arial and Verdana of the same size
  // and style share one font and its cached widths.
  const std::string key = std::string(family) + ':' + std::to_string(size) + ':' + std::to_string(weight) + ':' +
                          std::to_string(italic) + ':' + std::to_string(decoration);
  auto& font = fonts_[key];
  if (!font) {
    font = std::make_unique<Font>();
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, family);
    // An absolute size is in pixels, so the context's resolution does not scale it again.
    pango_font_description_set_absolute_size(font->description, static_cast<double>(size) * PANGO_SCALE);
    pango_font_description_set_weight(font->description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(font->description,
                                     italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->decoration = decoration;
    const FontMetrics metrics = MetricsOf(font->description);
    font->metrics.ascent = PangoToPixels(metrics.ascent);
    font->metrics.descent = PangoToPixels(metrics.descent);
    // The sum of the rounded parts, so that ascent and descent fill the height exactly: 12.4 and
    // 3.4 give 12 + 3 = 15, where rounding their sum would give 16.
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    // Comes after the description and the decoration are set, as XHeightOf reads both.
    font->metrics.x_height = XHeightOf(*font);
  }
  if (fm) {
    *fm = font->metrics;
  }
  // The Font sits behind an owning pointer, so its address stays valid as more fonts are added to
  // the map.
  return reinterpret_cast<litehtml::uint_ptr>(font.get());
}

int CairoContainer::XHeightOf(const Font& font) {
  // Decorations draw ink of their own.
  if (!font.decoration) {
    if (const std::optional<int> height = PixelInkHeight(plainWidths_, font.description, "x")) {
      return *height;
    }
  }
  PangoLayout* layout = MakeLayout(measuring_.get(), font, "x");
  PangoRectangle ink;
  // Only the ink extents are asked for; the logical ones would give the height of the line, not of
  // the letter.
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  g_object_unref(layout);
  return ink.height;
}

// Tries the direct reading first and falls back to Pango's own metrics. Both are in Pango units;
// create_font rounds them to pixels.
FontMetrics CairoContainer::MetricsOf(const PangoFontDescription* font) {
  if (const std::optional<FontMetrics> read = FontMetricsOf(measuring_.get(), font)) {
    return *read;
  }
  PangoFontMetrics* metrics = pango_context_get_metrics(measuring_.get(), font, nullptr);
  const FontMetrics given{pango_font_metrics_get_ascent(metrics), pango_font_metrics_get_descent(metrics)};
  pango_font_metrics_unref(metrics);
  return given;
}

// Fonts live as long as the container, so rebuilt mirrors find their measurements again.
void CairoContainer::delete_font(litehtml::uint_ptr) {}

// Returns whole pixels and remembers them, so each text is shaped for its width once per font
// while the cache holds it. A null handle measures as 0.
int CairoContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr fontHandle) {
  auto* font = reinterpret_cast<Font*>(fontHandle);
  if (!font) {
    return 0;
  }
  if (const std::optional<int> known = font->widths.Find(text)) {
    return *known;
  }
  const int width = PangoToPixels(MeasureWidth(*font, text));
  font->widths.Keep(text, width);
  return width;
}

// Plain text of a font without decorations is shaped directly; the rest goes through a layout, as drawn.
int CairoContainer::MeasureWidth(const Font& font, std::string_view text) {
  if (!font.decoration) {
    // No value means the text could not be measured this way, and the layout below takes over.
    if (const std::optional<int> width = plainWidths_.Width(font.description, text)) {
      return *width;
    }
  }
  PangoLayout* layout = MakeLayout(measuring_.get(), font, text);
  int width = 0;
  pango_layout_get_size(layout, &width, nullptr);
  g_object_unref(layout);
  return width;
}

void CairoContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr fontHandle,
                               litehtml::web_color color, const litehtml::position& pos) {
  auto* cairo = reinterpret_cast<cairo_t*>(hdc);
  const auto* font = reinterpret_cast<const Font*>(fontHandle);
  if (!font) {
    return;
  }
  // Without a limit in force, text is drawn whole and needs no measuring here.
  if (textLimits_.empty()) {
    DrawShaped(cairo, *font, text, color, pos);
    return;
  }
  // Words must arrive in line order, since Elided marks the limit once it has shortened one. An
  // empty result means this word is left out.
  const std::string shown = Elided(text, fontHandle, pos.x);
  if (!shown.empty()) {
    DrawShaped(cairo, *font, shown, color, pos);
  }
}

void CairoContainer::DrawShaped(cairo_t* cairo, const Font& font, std::string_view text,
                                const litehtml::web_color& color, const litehtml::position& pos) {
  const ClipScope clipped(cairo, clips_);
  shapes_.Follow(cairo);
  const ShapedTexts::Shape* shape = shapes_.Find(&font, text);
  // Three ways to a shape, cheapest first: one kept from before, one shaped directly for
  // undecorated text, and a full layout if neither gives any.
  if (!shape && !font.decoration) {
    shape = shapes_.KeepPlain(&font, font.description, text);
  }
  if (!shape) {
    // The new layout goes to the cache with this call and is not released here.
    shape = &shapes_.Keep(&font, text, MakeLayout(drawing_.get(), font, text));
  }
  SetColor(cairo, color);
  // Moves the shape up or down so that its baseline falls on the font's rounded one. With pos.y
  // 100, ascent 12 and a shape baseline of 12800 units (12.5 pixels), drawing starts at 99.5 and
  // the baseline lies at 112.
  cairo_move_to(cairo, pos.x, pos.y + font.metrics.ascent - static_cast<double>(shape->baseline) / PANGO_SCALE);
  shape->Show(cairo);
}

// The words of a line come left to right, each whole while the ellipsis still fits after it; the first that
// leaves no room for it loses its tail to the ellipsis, and the words after it stay out.
std::string CairoContainer::Elided(const litehtml::tchar_t* text, litehtml::uint_ptr font, int left) {
  static const std::string kEllipsis = "\u2026";
  // Only the innermost limit counts. draw_text has made sure that there is one; back() on an empty
  // list would be undefined.
  TextLimit& limit = textLimits_.back();
  if (limit.elided) {
    return {};
  }
  // With the limit at 100 and a word starting at 60 there are 40 pixels: beside an ellipsis of 10,
  // a word of 30 stays whole and one of 31 is shortened.
  const int room = limit.right - left;
  if (text_width(text, font) + text_width(kEllipsis.c_str(), font) <= room) {
    return text;
  }
  limit.elided = true;
  std::string head(text);
  while (!head.empty() && text_width((head + kEllipsis).c_str(), font) > room) {
    do {
      head.pop_back();
    } while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80);
  }
  return head + kEllipsis;
}

// Multiplies before dividing to keep precision in whole numbers: 10 points are 960 / 72 = 13
// pixels, whereas 96 / 72 taken first would be 1.
int CairoContainer::pt_to_px(int pt) const { return pt * 96 / 72; }

int CairoContainer::get_default_font_size() const { return kDefaultFontSize; }

const litehtml::tchar_t* CairoContainer::get_default_font_name() const { return kSansFamily; }

void CairoContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  auto* cairo = reinterpret_cast<cairo_t*>(hdc);
  const ClipScope clipped(cairo, clips_);
  SetColor(cairo, marker.color);
  const double size = std::min(marker.pos.width, marker.pos.height);
  const double cx = marker.pos.x + marker.pos.width / 2.0;
  const double cy = marker.pos.y + marker.pos.height / 2.0;
  switch (marker.marker_type) {
    case litehtml::list_style_type_square:
      cairo_rectangle(cairo, marker.pos.x, marker.pos.y, marker.pos.width, marker.pos.height);
      cairo_fill(cairo);
      break;
    case litehtml::list_style_type_circle:
      cairo_set_line_width(cairo, 1);
      // The line is 1 wide and centred on its path, so the radius gives up half a pixel to stay in
      // the box: a size of 8 gives radius 3.5 and an outer edge at 4.
      cairo_arc(cairo, cx, cy, size / 2.0 - 0.5, 0, 2 * M_PI);
      cairo_stroke(cairo);
      break;
    case litehtml::list_style_type_none:
      break;
    // Types without a case of their own, numbered ones included, get a filled disc.
    default:
      cairo_arc(cairo, cx, cy, size / 2.0, 0, 2 * M_PI);
      cairo_fill(cairo);
      break;
  }
}

std::u16string CairoContainer::ResolveUrl(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl) const {
  // A sheet's own base wins over the page's; a null or empty one falls back to baseUrl_.
  const std::u16string base = baseUrl && *baseUrl ? crt::Utf8ToUtf16(baseUrl) : baseUrl_;
  return hlengine::CombineUrl(base, crt::Utf8ToUtf16(src ? src : ""));
}

void CairoContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl, bool) {
  // Loading, measuring and drawing resolve the address in the same way, so all of them ask the
  // image store for the same key.
  images_.Get(ResolveUrl(src, baseUrl));
}

void CairoContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl,
                                    litehtml::size& size) {
  cairo_surface_t* image = images_.Get(ResolveUrl(src, baseUrl));
  // An image that is not available measures 0 by 0.
  size.width = image ? cairo_image_surface_get_width(image) : 0;
  size.height = image ? cairo_image_surface_get_height(image) : 0;
}

void CairoContainer::DrawImage(cairo_t* cairo, const litehtml::background_paint& background,
                               cairo_surface_t* image) const {
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  // Also keeps the divisions by the image's size and by the scale below away from zero.
  if (width <= 0 || height <= 0 || background.image_size.width <= 0 || background.image_size.height <= 0) {
    return;
  }
  cairo_save(cairo);
  cairo_rectangle(cairo, background.clip_box.x, background.clip_box.y, background.clip_box.width,
                  background.clip_box.height);
  cairo_clip(cairo);
  const double x = background.position_x;
  const double y = background.position_y;
  const double scaleX = static_cast<double>(background.image_size.width) / width;
  const double scaleY = static_cast<double>(background.image_size.height) / height;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, 1.0 / scaleX, 1.0 / scaleY);
  cairo_matrix_translate(&matrix, -x * scaleX, -y * scaleY);
  cairo_pattern_set_matrix(pattern, &matrix);
  double left = background.clip_box.x, top = background.clip_box.y;
  double right = background.clip_box.right(), bottom = background.clip_box.bottom();
  // An axis that does not repeat is cut down to a single tile. With a clip box from 0 to 100, y at
  // 10 and an image 20 high, repeat-x fills only the rows from 10 to 30.
  switch (background.repeat) {
    case litehtml::background_repeat_repeat:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      break;
    case litehtml::background_repeat_repeat_x:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      top = std::max(top, y);
      bottom = std::min(bottom, y + background.image_size.height);
      break;
    case litehtml::background_repeat_repeat_y:
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      left = std::max(left, x);
      right = std::min(right, x + background.image_size.width);
      break;
    case litehtml::background_repeat_no_repeat:
      left = std::max(left, x);
      top = std::max(top, y);
      right = std::min(right, x + background.image_size.width);
      bottom = std::min(bottom, y + background.image_size.height);
      break;
  }
  cairo_set_source(cairo, pattern);
  // A tile wholly outside the clip box turns the rectangle inside out, for example left 120
  // against right 100; nothing is drawn then.
  if (right > left && bottom > top) {
    cairo_rectangle(cairo, left, top, right - left, bottom - top);
    cairo_fill(cairo);
  }
  // The cairo context keeps its own reference to the pattern as long as it is the source.
  cairo_pattern_destroy(pattern);
  cairo_restore(cairo);
}

void CairoContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& background) {
  auto* cairo = reinterpret_cast<cairo_t*>(hdc);
  const ClipScope clipped(cairo, clips_);
  // The colour goes down first, so that it shows through the transparent parts of the image
  // painted over it.
  if (background.color.alpha) {
    SetColor(cairo, background.color);
    RectanglePath(cairo, background.clip_box.x, background.clip_box.y, background.clip_box.width,
                  background.clip_box.height, background.border_radius.top_left_x);
    cairo_fill(cairo);
  }
  if (!background.image.empty()) {
    if (cairo_surface_t* image = images_.Get(ResolveUrl(background.image.c_str(), background.baseurl.c_str()))) {
      DrawImage(cairo, background, image);
    }
  }
}

void CairoContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                  const litehtml::position& pos, bool) {
  auto* cairo = reinterpret_cast<cairo_t*>(hdc);
  struct Side {
    const litehtml::border& border;
    double x, y, width, height;
  };
  // Strips lie inside the border box: with a bottom edge at 50 and a width of 3, the lower one
  // starts at 47. The left and right strips span the full height and are drawn last, so the
  // corners take their colours.
  const Side sides[] = {
      {borders.top, double(pos.x), double(pos.y), double(pos.width), double(borders.top.width)},
      {borders.bottom, double(pos.x), double(pos.bottom() - borders.bottom.width), double(pos.width),
       double(borders.bottom.width)},
      {borders.left, double(pos.x), double(pos.y), double(borders.left.width), double(pos.height)},
      {borders.right, double(pos.right() - borders.right.width), double(pos.y), double(borders.right.width),
       double(pos.height)},
  };
  const ClipScope clipped(cairo, clips_);
  // Rounded corners are drawn for even borders only, which is what controls such as radio buttons have.
  const int radius = borders.radius.top_left_x;
  if (radius > 0 && SameBorders(borders) && borders.top.width > 0 &&
      borders.top.style > litehtml::border_style_hidden) {
    // A stroke is centred on its path, so the path moves in by half the width. A box of 20 with a
    // border of 2 and radius 5 is traced from 1 to 19 with radius 4, and its outer edge meets the
    // box.
    const double half = borders.top.width / 2.0;
    SetColor(cairo, borders.top.color);
    cairo_set_line_width(cairo, borders.top.width);
    RectanglePath(cairo, pos.x + half, pos.y + half, pos.width - 2 * half, pos.height - 2 * half, radius - half);
    cairo_stroke(cairo);
    return;
  }
  for (const Side& side : sides) {
    // Styles up to "hidden" draw nothing; the others, dashed and dotted too, come out as solid
    // strips.
    if (side.border.width <= 0 || side.border.style <= litehtml::border_style_hidden) {
      continue;
    }
    SetColor(cairo, side.border.color);
    cairo_rectangle(cairo, side.x, side.y, side.width, side.height);
    cairo_fill(cairo);
  }
}

void CairoContainer::set_caption(const litehtml::tchar_t*) {}

// Addresses are resolved against the base given to SetBaseUrl, so the one litehtml passes here is
// dropped.
void CairoContainer::set_base_url(const litehtml::tchar_t*) {}

void CairoContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void CairoContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}

void CairoContainer::set_cursor(const litehtml::tchar_t*) {}

// litehtml splits a text at its spaces by way of wide strings, two conversions and their copies for each word.
// Text of ASCII alone, most of a page's, is split where it stands into the same words and spaces; the rest is left
// to litehtml, which also gives each CJK character a word of its own.
void CairoContainer::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                                const std::function<void(const litehtml::tchar_t*)>& on_space) {
  const std::string_view whole(text);
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass for
  // ASCII.
  if (!std::all_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    document_container::split_text(text, on_word, on_space);
    return;
  }
  std::string word;
  for (const char c : whole) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
      word += c;
      continue;
    }
    if (!word.empty()) {
      on_word(word.c_str());
      word.clear();
    }
    const char space[] = {c, '\0'};
    // Each space is reported by itself, so two in a row give two calls. The strings passed to the
    // callbacks last only for the call.
    on_space(space);
  }
  if (!word.empty()) {
    on_word(word.c_str());
  }
}

void CairoContainer::transform_text(litehtml::tstring& text, litehtml::text_transform transform) {
  gchar* changed = nullptr;
  switch (transform) {
    case litehtml::text_transform_uppercase:
      changed = g_utf8_strup(text.c_str(), -1);
      break;
    case litehtml::text_transform_lowercase:
      changed = g_utf8_strdown(text.c_str(), -1);
      break;
    case litehtml::text_transform_capitalize:
      if (!text.empty()) {
        text[0] = crt::AsciiToUpper(text[0]);
      }
      // Returns before the assignment below, since "changed" is still null here and a string must
      // not be assigned from null. Only the first byte is considered, so a word that starts with a
      // non-ASCII letter stays as it is.
      return;
    case litehtml::text_transform_none:
      return;
  }
  text = changed;
  g_free(changed);
}

void CairoContainer::SetBaseUrl(std::u16string baseUrl) {
  // Kept imports survive only while the base is unchanged, which lets a page rebuilt under the
  // same base reuse them without asking the loader. The comparison has to come before the move.
  if (baseUrl != baseUrl_) {
    importedByUrl_.clear();
  }
  baseUrl_ = std::move(baseUrl);
}

void CairoContainer::SetSheetLoader(hlengine::ResourceLoader* loader) {
  // Another loader may supply different text for the same address, so what the former one gave is
  // dropped. Null is accepted and leaves imports without a source.
  if (loader != sheetLoader_) {
    importedByUrl_.clear();
  }
  sheetLoader_ = loader;
}

// The page's own sheets reach the mirror collected by the document; litehtml asks here for the sheets an
// "@import" names. A sheet the host does not supply leaves the text empty, and litehtml goes on without it;
// it is asked for again next time, as it may still arrive.
void CairoContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) {
  const std::u16string resolved = ResolveUrl(Unquoted(url).c_str(), baseUrl.c_str());
  // A sheet is taken once per round. This also ends circles: a sheet that imports itself is
  // already recorded when litehtml asks for it again.
  if (importedUrls_.contains(resolved)) {
    return;
  }
  auto found = importedByUrl_.find(resolved);
  if (found == importedByUrl_.end()) {
    std::optional<std::string> data =
        sheetLoader_ ? sheetLoader_->Load(resolved, hlengine::ResourceType::kStyle) : std::nullopt;
    if (!data) {
      return;
    }
    // The same preparation the page's sheets get.
    found = importedByUrl_.emplace(resolved, LitehtmlSheetText(*data)).first;
  }
  text = found->second;
  // Addresses inside the imported sheet are relative to the sheet, so its own address becomes
  // their base.
  baseUrl = crt::Utf16ToUtf8(resolved);
  importedUrls_.insert(resolved);
  importedSheets_.push_back(text);
}

// Returns the sheets in the order they were imported and forgets which addresses were seen, so the
// next build can import them again. The loaded texts stay in importedByUrl_. Called in the middle
// of a build, it would let a sheet be imported twice.
std::vector<std::string> CairoContainer::TakeImportedSheets() {
  importedUrls_.clear();
  return std::exchange(importedSheets_, {});
}

void CairoContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                              bool validY) {
  // A quarter of the int range, about 537 million, stands for "unbounded": from -kFar with a width
  // of 2 * kFar the far edge is at +kFar, so adding position and width does not overflow.
  constexpr int kFar = std::numeric_limits<int>::max() / 4;
  litehtml::position clip = pos;
  if (!validX) {
    clip.x = -kFar;
    clip.width = 2 * kFar;
  }
  if (!validY) {
    clip.y = -kFar;
    clip.height = 2 * kFar;
  }
  clips_.push_back(clip);
}

void CairoContainer::del_clip() {
  // A call without a matching set_clip is ignored.
  if (!clips_.empty()) {
    clips_.pop_back();
  }
}

void CairoContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, width_, height_);
}

// With no clips in force the box comes back unchanged.
litehtml::position CairoContainer::Clipped(const litehtml::position& box) const {
  litehtml::position visible = box;
  for (const litehtml::position& clip : clips_) {
    visible = Overlap(visible, clip);
  }
  return visible;
}

std::shared_ptr<litehtml::element> CairoContainer::create_element(const litehtml::tchar_t* tagName,
                                                                  const litehtml::string_map&,
                                                                  const std::shared_ptr<litehtml::document>& document) {
  // A null result would make litehtml create its own element for the tag.
  return MakeDrawnElement(tagName, document);
}

void CairoContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = width_;
  media.height = height_;
  // The device is reported as large as the layout area, so device-width queries give the same
  // answers as width queries.
  media.device_width = width_;
  media.device_height = height_;
  media.color = 8;
  media.color_index = 0;
  media.monochrome = 0;
  // The same 96 dots per inch that pt_to_px and the Pango contexts use.
  media.resolution = 96;
}

void CairoContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}

}  // namespace hlrender
