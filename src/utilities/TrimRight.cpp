/*
 * Keeps the text up to its last character outside the set; the pointer form wraps its set in a
 * view and delegates.
 */
#include "utilities/TrimRight.h"

void TrimRight(std::u16string& text, std::u16string_view characters) {
  const size_t last = text.find_last_not_of(characters);
  // A text made up wholly of set characters has no such last character and becomes empty.
  text.erase(last == std::u16string::npos ? 0 : last + 1);
}

std::u16string& TrimRight(std::u16string& text, const char16_t* set, int setLength) {
  TrimRight(text, setLength < 0 ? std::u16string_view(set) : std::u16string_view(set, static_cast<size_t>(setLength)));
  return text;
}
