#pragma once

#include <string>

namespace hlengine {

class Element;

// Markup (UTF-8) of an element; what the parser reads back into the same tree.
class HtmlWriter {
 public:
  static std::string Outer(const Element& element);
  static std::string Inner(const Element& element);
};

}  // namespace hlengine
