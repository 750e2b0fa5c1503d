#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlengine/Name.h"

namespace hlengine {

class Element;

// The state of one parse: the input, the position and the open elements.
class HtmlTokenizer {
 public:
  HtmlTokenizer(Element& parent, std::string_view markup);
  void Run();

 private:
  void ReadAll();
  bool ReadMarkup();
  bool ReadStartTag();
  bool ReadEndTag();
  bool SkipDeclaration();
  bool SkipComment();
  void ReadRawText(Name tag);
  bool ReadAttributes(Element& element, bool& selfClosing);
  void AppendText(std::string_view raw, bool decode);
  bool Open(Element* element, bool selfClosing);
  void CloseImplicitly(Name tag);
  void CloseUpTo(Name tag);
  // Closes the open elements from this depth of the stack on.
  void CloseFrom(size_t depth);
  Name InternName(std::string_view spelling);
  Element& Current() { return *open_.back(); }
  void SkipBlanks();
  bool AtEnd() const { return position_ >= input_.size(); }

  std::string_view input_;
  size_t position_ = 0;
  std::vector<Element*> open_;
  std::unordered_map<std::string_view, Name> names_;
};

}  // namespace hlengine
