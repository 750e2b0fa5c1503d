#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <cairo.h>
#include <litehtml/litehtml.h>

#include "FontMetrics.h"
#include "ImageCache.h"
#include "ParsedSheets.h"
#include "PlainTextWidths.h"
#include "ShapedTexts.h"

struct _PangoContext;

namespace hlrender {

class LayerPainter;

// litehtml's host: DejaVu fonts through pango with fixed font options (no hinting, grey antialiasing)
// so that the same page gives the same pixels everywhere, drawing with cairo, images from the cache.
class CairoContainer final : public litehtml::document_container {
 public:
  CairoContainer();
  ~CairoContainer();
  CairoContainer(const CairoContainer&) = delete;
  CairoContainer& operator=(const CairoContainer&) = delete;

  // A font as litehtml holds it, with its metrics and the widths of the words measured in it.
  struct Font;

  void SetViewport(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetBaseUrl(std::u16string baseUrl);
  // Where sheets a sheet imports come from: the host, like the page's linked sheets. Imports already
  // loaded through another loader are forgotten.
  void SetSheetLoader(hlengine::ResourceLoader* loader);
  // The imported sheets parsed since the last call, as litehtml read them. Until then a sheet is imported
  // once at most, which ends a chain of imports that leads back to where it started.
  std::vector<std::string> TakeImportedSheets();
  ImageCache& Images() { return images_; }
  // Sheets live as long as the container, so rebuilt mirrors and other frames find them parsed.
  ParsedSheets& Sheets() { return sheets_; }
  // The painter the mirror's elements offer their layers to while a page is painted; null otherwise.
  void SetPainter(LayerPainter* painter) { painter_ = painter; }
  LayerPainter* Painter() const { return painter_; }
  // Text drawn until the limit is lifted, which runs past `right`, ends in an ellipsis before it, and nothing
  // is drawn after the ellipsis.
  void LimitText(int right) { textLimits_.push_back(TextLimit{right, false}); }
  void UnlimitText() { textLimits_.pop_back(); }
  // The part of a box that the overflow clips in force leave visible.
  litehtml::position Clipped(const litehtml::position& box) const;

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl, bool redrawOnReady) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl, litehtml::size& size) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& background) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>& document, const litehtml::element::ptr& element) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& element) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform transform) override;
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
                  const std::function<void(const litehtml::tchar_t*)>& on_space) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseUrl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radiuses, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& document) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  struct ContextDeleter {
    void operator()(_PangoContext* context) const;
  };
  using Context = std::unique_ptr<_PangoContext, ContextDeleter>;

  static Context MakeContext();
  // A context with the font options of the drawing context as it draws on pictures.
  static Context MakeMeasuringContext();
  std::u16string ResolveUrl(const litehtml::tchar_t* src, const litehtml::tchar_t* baseUrl) const;
  int MeasureWidth(const Font& font, std::string_view text);
  // The font's ascent and descent in pango units, as its context's metrics give them.
  FontMetrics MetricsOf(const _PangoFontDescription* font);
  // The height of the ink of an "x" in the font, in pixels, as a layout of it gives it.
  int XHeightOf(const Font& font);
  std::string Elided(const litehtml::tchar_t* text, litehtml::uint_ptr font, int left);
  void DrawShaped(cairo_t* cairo, const Font& font, std::string_view text, const litehtml::web_color& color,
                  const litehtml::position& pos);
  void DrawImage(cairo_t* cairo, const litehtml::background_paint& background, cairo_surface_t* image) const;

  int width_ = 800;
  int height_ = 600;
  std::u16string baseUrl_;
  Context measuring_;
  Context drawing_;
  PlainTextWidths plainWidths_;
  ShapedTexts shapes_;
  std::map<std::string, std::unique_ptr<Font>> fonts_;
  std::vector<litehtml::position> clips_;
  ImageCache images_;
  ParsedSheets sheets_;
  hlengine::ResourceLoader* sheetLoader_ = nullptr;
  std::map<std::u16string, std::string> importedByUrl_;
  std::vector<std::string> importedSheets_;
  std::set<std::u16string> importedUrls_;
  LayerPainter* painter_ = nullptr;
  struct TextLimit {
    int right;
    bool elided;
  };
  std::vector<TextLimit> textLimits_;
};

}  // namespace hlrender
