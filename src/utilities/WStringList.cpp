/*
 * Both constructors turn the separator into a view and leave the cutting to Split, which copies
 * each piece, so the list does not depend on the source text's lifetime.
 */
#include "utilities/WStringList.h"

WStringList::WStringList(std::u16string_view text, const std::u16string& separator) { Split(text, separator); }

WStringList::WStringList(std::u16string_view text, const char16_t* separator) {
  Split(text, separator == nullptr ? std::u16string_view() : std::u16string_view(separator));
}

void WStringList::Split(std::u16string_view text, std::u16string_view separator) {
  // An empty separator would be found at `start` again and again without moving on, and the loop
  // would never end.
  if (separator.empty()) {
    pieces_.emplace_back(text);
    return;
  }
  size_t start = 0;
  for (size_t found = text.find(separator); found != std::u16string_view::npos; found = text.find(separator, start)) {
    pieces_.emplace_back(text.substr(start, found - start));
    // Skips the whole separator, so matches never overlap: "a|||b" cut at "||" gives "a" and "|b".
    start = found + separator.size();
  }
  pieces_.emplace_back(text.substr(start));
}
