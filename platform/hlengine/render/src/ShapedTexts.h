#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <cairo.h>

#include "GlyphRuns.h"
#include "PlainTextWidths.h"

struct _PangoContext;
struct _PangoFont;
struct _PangoFontDescription;
struct _PangoLayout;

namespace hlrender {

// Texts laid out and shaped for drawing, kept from one paint to the next: a window's worth of a page shows
// the same words again and again, and shaping them is most of what drawing text costs. Each text is kept
// with the font it was shaped in; at most twice the capacity are kept, those least recently drawn going
// first. A layout whose context changed since it was shaped (another scale or font options) is shaped again.
// Plain texts (`PlainTextWidths`) are shaped without a layout: their glyphs are all that drawing them needs, and a
// layout's object, line breaking and break properties cost more than shaping such a word. Those are shaped again
// by whoever draws them next once the context changed.
class ShapedTexts {
 public:
  ShapedTexts(_PangoContext* context, size_t capacity);

  // Brings the context in line with where the texts are drawn next. Pango counts every such update as a
  // change of the context, which would shape every kept text again, so the context is updated only when the
  // drawing's transformation or font options (its surface's, with its own over them where the context has
  // none set) differ from those it was last brought in line with.
  void Follow(cairo_t* cairo);

  // A text ready to draw: its layout (none for a plain text), the baseline of its first line in pango units,
  // and its glyphs when they can be drawn without pango's renderer (always for a plain text).
  struct Shape {
    _PangoLayout* layout;
    int baseline;
    std::optional<GlyphRuns> glyphs;

    // Draws the text with the layout's origin at the current point, in the source set.
    void Show(cairo_t* cairo) const;
  };
  // `text` in `font` as kept, ready to draw in the context as it is now; null when not kept.
  const Shape* Find(const void* font, std::string_view text);
  // Keeps the layout (and the reference handed over with it) of `text` in `font`, shaped in the context now.
  const Shape& Keep(const void* font, std::string_view text, _PangoLayout* layout);
  // Keeps `text` in `font`, described by `description`, shaped in the context now when it is plain and its glyphs
  // can be drawn; null otherwise.
  const Shape* KeepPlain(const void* font, const _PangoFontDescription* description, std::string_view text);

 private:
  struct LayoutDeleter {
    void operator()(_PangoLayout* layout) const;
  };
  struct Key {
    const void* font;
    std::string text;
  };
  struct KeyView {
    const void* font;
    std::string_view text;
  };
  // Looked up by a view of the text, so that finding a kept layout copies nothing.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& key) const noexcept {
      return std::hash<std::string_view>()(key.text) ^ std::hash<const void*>()(key.font);
    }
    size_t operator()(const Key& key) const noexcept { return (*this)(KeyView{key.font, key.text}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView View(const Key& key) { return KeyView{key.font, key.text}; }
    static KeyView View(const KeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
      return View(a).font == View(b).font && View(a).text == View(b).text;
    }
  };
  struct FontDeleter {
    void operator()(_PangoFont* font) const;
  };
  struct Entry {
    std::unique_ptr<_PangoLayout, LayoutDeleter> owned;
    // The font a plain text's glyphs are drawn in, held as the layout holds a text's fonts.
    std::unique_ptr<_PangoFont, FontDeleter> font;
    Shape shape;
    unsigned serial;
  };
  using Generation = std::unordered_map<Key, Entry, KeyHash, KeyEqual>;

  Entry* Recent(const KeyView& key);
  const Shape& Current(Entry& entry) const;
  Entry& Add(const void* font, std::string_view text);

  struct FontOptionsDeleter {
    void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
  };
  using FontOptions = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;

  _PangoContext* context_;
  size_t capacity_;
  bool followed_ = false;
  cairo_matrix_t followedMatrix_{};
  FontOptions followedOptions_;
  FontOptions targetOptions_;
  FontOptions ownOptions_;
  Generation recent_;
  Generation older_;
  PlainTextWidths plain_;
};

}  // namespace hlrender
