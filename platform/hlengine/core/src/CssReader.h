#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hlengine/StyleSheet.h"

namespace hlengine {

// Reads the rules of a style sheet; a rule that does not parse is skipped, the rest still count.
class CssReader {
 public:
  CssReader(std::string_view text, std::string_view mediaType);
  void ReadRules(std::vector<StyleRule>& rules);

 private:
  void ReadAtRule(std::vector<StyleRule>& rules);
  void ReadQualifiedRule(std::vector<StyleRule>& rules);
  bool MediaMatches(std::string_view mediaList) const;
  size_t FindOutsideQuotes(char wanted, size_t from) const;
  size_t BlockEnd(size_t open) const;
  void SkipBlanks();

  std::string text_;
  std::string_view mediaType_;
  size_t position_ = 0;
  size_t end_ = 0;
};

std::string StripCssComments(std::string_view text);

}  // namespace hlengine
