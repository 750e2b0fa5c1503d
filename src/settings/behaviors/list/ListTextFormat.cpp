/*
 * Works out how a list's text is punctuated from attributes on two elements: delimiters from the
 * list, quoting from its table. The defaults are those of the structure itself.
 */
#include "settings/behaviors/list/ListTextFormat.h"

#include <string_view>

#include "hlengine/DomElement.h"

namespace {

// The first character of the attribute; `fallback` when it is missing or empty.
char16_t FirstCharacter(const htmlayout::dom::element& he, const char* name, char16_t fallback) {
  const char16_t* value = he.get_attribute(name);
  return value != nullptr && *value != u'\0' ? *value : fallback;
}

}  // namespace

ListTextFormat ReadListTextFormat(HELEMENT list, HELEMENT table) {
  const htmlayout::dom::element listElement(list);
  const htmlayout::dom::element grid(table);
  ListTextFormat format;
  format.cellDelimiter = FirstCharacter(listElement, "td_delimiter", format.cellDelimiter);
  const char16_t* rows = listElement.get_attribute("tr_delimiter");
  // The word "newline" has to be tested first, as the general rule would take its first letter "n"
  // as the delimiter.
  format.rowDelimiter = rows != nullptr && std::u16string_view(rows) == u"newline"
                            ? u'\n'
                            : FirstCharacter(listElement, "tr_delimiter", format.rowDelimiter);
  const char16_t* quotes = grid.get_attribute("save_with_quotation_marks");
  // Only the exact text "true" turns quoting on.
  format.quote = quotes != nullptr && std::u16string_view(quotes) == u"true";
  return format;
}
