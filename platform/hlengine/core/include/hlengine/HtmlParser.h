#pragma once

#include <string_view>

namespace hlengine {

class Element;

// Reads markup the way the engine does: any tag anywhere, "/>" closes any tag, implicit closing only
// between siblings of p, li, option, td, tr, th, dt and dd, raw text in script and style. Malformed
// markup never stops it; text around a fault is kept as text.
class HtmlParser {
 public:
  // Appends the nodes of the markup (UTF-8, with or without a byte order mark) to parent, without
  // notifying anybody: the caller announces the change once.
  static void AppendTo(Element& parent, std::string_view markup);
  // A page's single root element: the one top-level element, or an "html" element around everything.
  static Element* ParseDocument(std::string_view markup);
};

}  // namespace hlengine
