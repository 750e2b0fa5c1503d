/*
 * Copies a hit's text unit by unit to the end of the output and percent-encodes those in a fixed
 * set.
 */
#include "remotecontent/tracking/EscapeHitText.h"

#include <string_view>

namespace {

constexpr std::u16string_view kEscaped = u" \"#$%&'+,-:;<=>@\\^`{|}~";
constexpr char16_t kLowerHexDigits[] = u"0123456789abcdef";

}  // namespace

void EscapeHitText(const char16_t* text, std::u16string& out) {
  for (const char16_t* at = text; *at != u'\0'; ++at) {
    if (kEscaped.find(*at) == std::u16string_view::npos) {
      out += *at;
      continue;
    }
    out += u'%';
    // The set is pure ASCII, so two digits suffice: "-" is 0x2D and gives "%2d".
    out += kLowerHexDigits[(*at >> 4) & 0xF];
    out += kLowerHexDigits[*at & 0xF];
  }
}
