/*
 * Cuts the text at each ";" in a single pass, so "a;;b;" yields "a" and "b" and an empty text
 * yields nothing.
 */
#include "settings/behaviors/properties/SemicolonFields.h"

#include <algorithm>

namespace settings {

std::vector<std::u16string> SemicolonFields(std::u16string_view text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u';', start), text.size());
    if (end > start) {
      fields.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return fields;
}

}  // namespace settings
