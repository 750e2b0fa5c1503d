// Linked style sheets and images reach the engine through the host's loader from resource modules and
// remote content: the input is a style sheet, a NUL, then an image. A page that links both is laid out,
// hit-tested and drawn; nothing may crash whatever the sheet and the image hold.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <cairo.h>

#include "hlengine/Document.h"
#include "hlengine/ResourceLoader.h"
#include "hlrender/PageView.h"
#include "hlrender/Views.h"

namespace {

constexpr std::string_view kPage =
    "<html><head><link rel=\"stylesheet\" href=\"fuzz.css\"></head><body class=\"page\">"
    "<img src=\"fuzz.png\"><div id=\"box\" class=\"a b\"><span>text</span> <img src=\"fuzz.png\" width=\"7\"></div>"
    "<table><tr><td style=\"background-image:url(fuzz.png)\">cell</td></tr></table></body></html>";

class InputLoader : public hlengine::ResourceLoader {
 public:
  explicit InputLoader(std::string_view input) {
    const size_t split = input.find('\0');
    sheet_ = input.substr(0, split);
    image_ = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  }

  std::optional<std::string> Load(std::u16string_view, hlengine::ResourceType type) override {
    if (type == hlengine::ResourceType::kStyle) {
      return std::string(sheet_);
    }
    if (type == hlengine::ResourceType::kImage) {
      return std::string(image_);
    }
    return std::nullopt;
  }

 private:
  std::string_view sheet_;
  std::string_view image_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputLoader loader(std::string_view(reinterpret_cast<const char*>(data), size));
  hlengine::Document document;
  document.SetLoader(&loader);
  document.LoadHtml(kPage, u"res:");
  hlrender::PageView& view = hlrender::ViewOf(document);
  view.SetResourceLoader(&loader);
  view.SetViewport(SIZE{160, 120});
  (void)view.MinWidth();
  (void)view.ContentSize();
  for (LONG y = 0; y < 120; y += 17) {
    (void)view.ElementAt(POINT{y, y});
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 120);
  cairo_t* cairo = cairo_create(surface);
  view.Paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
  hlrender::ForgetView(document);
  return 0;
}
