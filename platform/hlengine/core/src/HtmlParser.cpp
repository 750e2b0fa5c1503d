/*
 * Parses markup into an existing element or into a new tree. ParseDocument reads into a temporary
 * html element and returns the markup's own single top element when blank text is all that
 * surrounds it, and the html element otherwise.
 */
#include "hlengine/HtmlParser.h"

#include <vector>

#include "HtmlTokenizer.h"
#include "hlengine/Element.h"

namespace hlengine {
namespace {

bool IsBlankText(const Node& node) {
  for (char16_t c : static_cast<const Text&>(node).Value()) {
    if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') {
      return false;
    }
  }
  return true;
}

}  // namespace

void HtmlParser::AppendTo(Element& parent, std::string_view markup) { HtmlTokenizer(parent, markup).Run(); }

Element* HtmlParser::ParseDocument(std::string_view markup) {
  static const Name kHtml = Name::Intern("html");
  Element* root = Element::Create(kHtml);
  AppendTo(*root, markup);
  Element* single = nullptr;
  size_t elements = 0;
  bool onlyBlankText = true;
  for (Node* node : root->Nodes()) {
    if (node->IsElement()) {
      single = static_cast<Element*>(node);
      ++elements;
    } else if (!IsBlankText(*node)) {
      onlyBlankText = false;
    }
  }
  if (elements != 1 || !onlyBlankText) {
    return root;
  }
  // Detached first, so that the temporary root no longer holds the element when it is disposed of.
  single->RemoveFromParent();
  root->DisposeIfUnused();
  return single;
}

}  // namespace hlengine
