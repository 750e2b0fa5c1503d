/*
 * Walks the input once, cutting a token at each delimiter; a quote counts only as a token's first
 * character and only if a second one follows.
 */
#include "htmlui/elements/StringSplitting.h"

bool SplitStringQuoted(WCHAR quote, bool dropEmpty, std::u16string_view delimiters, std::u16string_view input,
                       std::vector<std::u16string>& tokens) {
  if (input.empty()) {
    return false;
  }
  size_t position = 0;
  while (true) {
    std::u16string_view token;
    size_t delimiter = std::u16string_view::npos;
    const size_t closing = (quote != 0 && position < input.size() && input[position] == quote)
                               ? input.find(quote, position + 1)
                               : std::u16string_view::npos;
    if (closing != std::u16string_view::npos) {
      token = input.substr(position + 1, closing - position - 1);
      // Text between the closing quote and the next delimiter is dropped: with quote ' and
      // delimiter comma, 'a,b'x,c gives "a,b" and "c".
      delimiter = input.find_first_of(delimiters, closing + 1);
    } else {
      delimiter = input.find_first_of(delimiters, position);
      token = input.substr(position, std::min(delimiter, input.size()) - position);
    }
    if (!token.empty() || !dropEmpty) {
      tokens.emplace_back(token);
    }
    if (delimiter == std::u16string_view::npos) {
      return true;
    }
    // After a trailing delimiter this equals the input's size, so one last empty token is still
    // seen.
    position = delimiter + 1;
  }
}
