/*
 * A lookup also writes: a word met only in the old generation goes back into the young one through
 * Keep.
 */
#include "WordWidths.h"

#include <utility>

namespace hlrender {

std::optional<int> WordWidths::Find(std::string_view word) {
  if (const auto found = young_.find(word); found != young_.end()) {
    return found->second;
  }
  const auto found = old_.find(word);
  if (found == old_.end()) {
    return std::nullopt;
  }
  // Copied first, since Keep may replace the map that found points into.
  const int width = found->second;
  Keep(word, width);
  return width;
}

void WordWidths::Keep(std::string_view word, int width) {
  if (young_.size() >= generation_) {
    old_ = std::move(young_);
    young_ = Widths();
  }
  young_.emplace(word, width);
}

}  // namespace hlrender
