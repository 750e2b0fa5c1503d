/*
 * Compares an element's laid-out width with its declared "max-width" on each size event and lifts
 * the wrapping restriction once the limit is exceeded. The element stored by attached supplies the
 * style and receives the change, so attached has to run before on_size can have an effect.
 */
#include "settings/behaviors/properties/ZmBehav_WordWrap.h"

#include <optional>
#include <string>

#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "settings/behaviors/properties/ScreenDpi.h"
#include "win32/MulDiv.h"

namespace {

constexpr int kDefaultDpi = 96;

bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// The declared maximum width in pixels: a decimal number and its unit, "dip" scaled to the screen. The
// style text may carry one leading mark before the number. Nothing without a number.
std::optional<int> MaximumWidth(std::u16string_view text) {
  // One leading character is dropped unless it is a digit or a minus sign; a second one makes the
  // text count as having no number.
  if (!text.empty() && !IsDigit(text[0]) && text[0] != u'-') {
    text.remove_prefix(1);
  }
  size_t at = 0;
  const bool negative = at < text.size() && text[at] == u'-';
  at += negative ? 1 : 0;
  if (at >= text.size() || !IsDigit(text[at])) {
    return std::nullopt;
  }
  long long number = 0;
  for (; at < text.size() && IsDigit(text[at]) && number < 0x7FFFFFFF; ++at) {
    number = number * 10 + (text[at] - u'0');
  }
  // The unit runs from the end of the digits to the next white space. "300dip" at 144 dpi gives
  // 300 * 144 / 96 = 450, while any other unit, or none, leaves the number as pixels.
  const size_t unitEnd = text.find_first_of(u" \t\r\n", at);
  const std::u16string_view unit = text.substr(at, unitEnd == std::u16string_view::npos ? text.npos : unitEnd - at);
  int width = static_cast<int>(negative ? -number : number);
  if (unit == u"dip") {
    width = MulDiv(width, GetScreenDpiY(), kDefaultDpi);
  }
  return width;
}

}  // namespace

void ZmBehav_WordWrap::attached(HELEMENT element) { element_ = element; }

void ZmBehav_WordWrap::on_size(HELEMENT he) {
  RECT box{};
  HTMLayoutGetElementLocation(he, &box, ROOT_RELATIVE | CONTENT_BOX);
  htmlayout::dom::element kept(element_);
  const char16_t* declared = kept.is_valid() ? kept.get_style_attribute("max-width") : nullptr;
  if (declared == nullptr || *declared == u'\0') {
    return;
  }
  const std::optional<int> maximum = MaximumWidth(declared);
  // A box exactly as wide as the limit is left alone.
  if (maximum && *maximum < box.right - box.left) {
    kept.set_style_attribute("text-wrap", u"unrestricted");
    kept.update(true);
  }
}
