/*
 * Walks the text from delimiter to delimiter and copies out the pieces between them: "a,,b" cut at
 * "," gives "a", "" and "b", or "a" and "b" without empty pieces.
 */
#include "remotecontent/services/SplitString.h"

std::vector<std::u16string> SplitString(std::u16string_view text, std::u16string_view delimiters, bool keepEmpty) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of(delimiters, start);
    const std::u16string_view piece = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    if (keepEmpty || !piece.empty()) {
      pieces.emplace_back(piece);
    }
    if (end == std::u16string_view::npos) {
      return pieces;
    }
    // After a trailing delimiter this equals the text's length, which substr accepts, giving an
    // empty last piece.
    start = end + 1;
  }
}
