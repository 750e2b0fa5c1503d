/*
 * Escapes in a single pass over the input, so an ampersand it writes is not escaped again.
 */
#include "htmlui/elements/HtmlEscape.h"

std::u16string HtmlEscape(std::u16string_view text) {
  std::u16string escaped;
  // Only a starting size: "a&b" grows from 3 units to 7.
  escaped.reserve(text.size());
  for (char16_t unit : text) {
    switch (unit) {
      case u'&':
        escaped += u"&amp;";
        break;
      case u'<':
        escaped += u"&lt;";
        break;
      case u'>':
        escaped += u"&gt;";
        break;
      case u'"':
        escaped += u"&quot;";
        break;
      case u'\'':
        escaped += u"&#39;";
        break;
      default:
        escaped += unit;
        break;
    }
  }
  return escaped;
}
