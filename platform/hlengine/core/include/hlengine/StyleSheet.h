#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hlengine {

class SelectorList;

struct Declaration {
  std::string property;  // lower case
  std::string value;
  bool important = false;
};

struct StyleRule {
  std::shared_ptr<const SelectorList> selectors;
  std::vector<Declaration> declarations;
};

// A parsed style sheet. The text stays with the rules: the renderer lays pages out from it.
struct StyleSheet {
  std::string text;
  std::u16string baseUrl;
  std::vector<StyleRule> rules;

  // Rules inside "@media" blocks count only when the block names the media type (or "all").
  static std::shared_ptr<const StyleSheet> Parse(std::string_view text, std::u16string_view baseUrl,
                                                 std::string_view mediaType);
};

// The declarations of a rule body or of a "style" attribute.
std::vector<Declaration> ParseDeclarations(std::string_view text);

}  // namespace hlengine
