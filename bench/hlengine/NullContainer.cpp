/*
 * Gives litehtml the host it needs to build a document while drawing and loading nothing.
 * Questions about fonts, text widths and the screen get fixed or simply computed answers, so the
 * measured time is litehtml's own and not that of a font or graphics library. No method keeps
 * state, so one container can serve many documents in turn.
 */
#include "NullContainer.h"

namespace hlengine::bench {

// Derives the metrics from the size alone: size 12 gives ascent 12, descent 3, height 15 and
// x-height 6. Height stays the sum of ascent and descent. All fonts share the handle 1, which
// works because text_width ignores it and delete_font has nothing to free.
litehtml::uint_ptr NullContainer::create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style,
                                              unsigned int, litehtml::font_metrics* fm) {
  if (fm) {
    fm->ascent = size;
    fm->descent = size / 4;
    fm->height = size + size / 4;
    fm->x_height = size / 2;
  }
  return 1;
}
void NullContainer::delete_font(litehtml::uint_ptr) {}
// Seven pixels for each char, whatever the font: "file_3.exe" is 70 wide. A character of several
// UTF-8 bytes counts once per byte.
int NullContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr) {
  return static_cast<int>(litehtml::tstring(text).size()) * 7;
}
void NullContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr, litehtml::web_color,
                              const litehtml::position&) {}
// Multiplies first, since 96 / 72 alone would be 1 in integers: 12 pt gives 16 px, 10 pt gives 13.
int NullContainer::pt_to_px(int pt) const { return pt * 96 / 72; }
int NullContainer::get_default_font_size() const { return 12; }
const litehtml::tchar_t* NullContainer::get_default_font_name() const { return "sans-serif"; }
void NullContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) {}
void NullContainer::load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) {}
void NullContainer::get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& size) {
  size.width = 0;
  size.height = 0;
}
void NullContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint&) {}
void NullContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&, bool) {}
void NullContainer::set_caption(const litehtml::tchar_t*) {}
void NullContainer::set_base_url(const litehtml::tchar_t*) {}
void NullContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}
void NullContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}
void NullContainer::set_cursor(const litehtml::tchar_t*) {}
void NullContainer::transform_text(litehtml::tstring&, litehtml::text_transform) {}
// The text is left empty-handed: an imported sheet adds no rules.
void NullContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {}
void NullContainer::set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) {}
void NullContainer::del_clip() {}
// The same 800 by 600 as in get_media_features; change both together.
void NullContainer::get_client_rect(litehtml::position& client) const {
  client.x = 0;
  client.y = 0;
  client.width = 800;
  client.height = 600;
}
std::shared_ptr<litehtml::element> NullContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>&) {
  // With null, litehtml makes its own element for the tag.
  return nullptr;
}
void NullContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = media.device_width = 800;
  media.height = media.device_height = 600;
  media.color = 8;
  // Matches the 96 dots per inch that pt_to_px assumes.
  media.resolution = 96;
}
void NullContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

}  // namespace hlengine::bench
