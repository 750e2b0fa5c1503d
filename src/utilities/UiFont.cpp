#include "utilities/UiFont.h"

#include <algorithm>
#include <array>

#include <pango/pangocairo.h>

#include "crt/CaseFold.h"
#include "crt/Utf.h"

namespace htmlui {
namespace {

constexpr double kScreenDpi = 96.0;
constexpr size_t kLongestFaceName = 31;

template <typename T>
struct GObjectDeleter {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

GObjectPtr<PangoContext> MakeContext() {
  GObjectPtr<PangoContext> context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
  pango_cairo_context_set_resolution(context.get(), kScreenDpi);
  return context;
}

SIZE LineExtent(PangoContext* context, const PangoFontDescription* font, std::string_view line) {
  GObjectPtr<PangoLayout> layout(pango_layout_new(context));
  pango_layout_set_font_description(layout.get(), font);
  pango_layout_set_text(layout.get(), line.data(), static_cast<int>(line.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout.get(), &width, &height);
  return SIZE{width, height};
}

}  // namespace

void UiFont::DescriptionDeleter::operator()(PangoFontDescription* description) const {
  pango_font_description_free(description);
}

void UiFont::Create(std::u16string_view family, int tenthsOfPoint) {
  description_.reset(pango_font_description_new());
  pango_font_description_set_family(description_.get(), crt::Utf16ToUtf8(family).c_str());
  pango_font_description_set_size(description_.get(), tenthsOfPoint * PANGO_SCALE / 10);
}

std::u16string UiFont::Family() const {
  const char* family = description_ ? pango_font_description_get_family(description_.get()) : nullptr;
  return family != nullptr ? crt::Utf8ToUtf16(family) : std::u16string();
}

int UiFont::Size() const {
  return description_ ? pango_font_description_get_size(description_.get()) * 10 / PANGO_SCALE : 0;
}

}  // namespace htmlui

bool IsFontInstalled(std::u16string_view faceName) {
  const std::string wanted = crt::Utf16ToUtf8(faceName.substr(0, htmlui::kLongestFaceName));
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(pango_cairo_font_map_get_default(), &families, &count);
  const bool found = std::any_of(families, families + count, [&](PangoFontFamily* family) {
    return crt::EqualsIgnoreAsciiCase(pango_font_family_get_name(family), wanted);
  });
  g_free(families);
  return found;
}

void CreateUIFont(htmlui::UiFont& font, int tenthsOfPoint) {
  constexpr std::array<std::u16string_view, 3> kPreferred{u"Open Sans", u"Segoe UI", u"Calibri"};
  for (std::u16string_view face : kPreferred) {
    if (IsFontInstalled(face)) {
      font.Create(face, tenthsOfPoint);
      return;
    }
  }
  font.Create(u"Arial", tenthsOfPoint);
}

SIZE GetMultilineTextExtent(std::u16string_view text, const htmlui::UiFont* font) {
  SIZE extent{0, 0};
  if (font == nullptr || !font->IsCreated()) {
    return extent;
  }
  auto context = htmlui::MakeContext();
  const std::string utf8 = crt::Utf16ToUtf8(text);
  size_t start = 0;
  while (true) {
    const size_t end = utf8.find('\n', start);
    const SIZE line = htmlui::LineExtent(context.get(), font->Description(),
                                         std::string_view(utf8).substr(start, end == std::string::npos ? std::string::npos : end - start));
    extent.cx = std::max(extent.cx, line.cx);
    extent.cy += line.cy;
    if (end == std::string::npos) {
      return extent;
    }
    start = end + 1;
  }
}
