#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hlrender {

// The widths of the words measured in one font, kept in two generations of bounded size: when the young one is
// full it becomes the old one and the old one is dropped, and a word found in the old one moves back to the young.
// Labels, units and spaces found again and again stay; the cells of a long table, mostly met once, pass through,
// while a word that comes back within two generations (a size or a date a long table repeats) is measured once.
class WordWidths {
 public:
  explicit WordWidths(size_t generation = kGeneration) : generation_(generation) {}

  std::optional<int> Find(std::string_view word);
  void Keep(std::string_view word, int width);

 private:
  // Found by a view of the word, without making a string of it.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
  };
  using Widths = std::unordered_map<std::string, int, Hash, std::equal_to<>>;

  // Words per generation: a long table's repeated words (a size column's values) come back within tens of
  // thousands of words; a word kept costs a few tens of bytes.
  static constexpr size_t kGeneration = 32768;

  size_t generation_;
  Widths young_;
  Widths old_;
};

}  // namespace hlrender
