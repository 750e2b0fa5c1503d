/*
 * Turns CSS text into a shared, read-only sheet: text and base URL are copied into it, and a
 * CssReader fills its rules.
 */
#include "hlengine/StyleSheet.h"

#include "CssReader.h"

namespace hlengine {

std::shared_ptr<const StyleSheet> StyleSheet::Parse(std::string_view text, std::u16string_view baseUrl,
                                                    std::string_view mediaType) {
  auto sheet = std::make_shared<StyleSheet>();
  sheet->text = std::string(text);
  sheet->baseUrl = std::u16string(baseUrl);
  CssReader(text, mediaType).ReadRules(sheet->rules);
  return sheet;
}

}  // namespace hlengine
