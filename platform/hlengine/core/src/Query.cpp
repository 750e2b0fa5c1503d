/*
 * Walks the elements below a scope in document order, or up through the parents, and tests them
 * against a selector list. ForEachMatch and FirstMatch both step with NextInDocumentOrder and
 * leave out the scope itself, whereas ClosestMatch begins with the start element.
 */
#include "hlengine/Query.h"

#include <vector>

#include "hlengine/Element.h"
#include "hlengine/ElementRef.h"
#include "hlengine/Selector.h"

namespace hlengine {

Element* NextInDocumentOrder(const Element& scope, const Element& current) {
  if (current.ChildCount() > 0) {
    return current.Child(0);
  }
  // Climbs until some ancestor has a next sibling; stopping at scope keeps the walk inside its
  // subtree.
  for (const Element* element = &current; element && element != &scope; element = element->Parent()) {
    if (Element* next = element->NextSibling()) {
      return next;
    }
  }
  return nullptr;
}

bool ForEachMatch(Element& scope, const SelectorList& selectors, const std::function<bool(Element&)>& visit) {
  if (!selectors.IsValid()) {
    return false;
  }
  std::vector<Element*> matches;
  for (Element* element = NextInDocumentOrder(scope, scope); element; element = NextInDocumentOrder(scope, *element)) {
    if (selectors.Matches(*element)) {
      matches.push_back(element);
    }
  }
  // The walk is finished before the first visit, so changes that a visitor makes to the tree can't
  // disturb it.
  const std::vector<ElementRef> held = HoldEach(matches);
  bool stopped = false;
  for (Element* match : matches) {
    if (!stopped) {
      stopped = visit(*match);
    }
  }
  return stopped;
}

Element* FirstMatch(Element& scope, const SelectorList& selectors) {
  if (!selectors.IsValid()) {
    return nullptr;
  }
  for (Element* element = NextInDocumentOrder(scope, scope); element; element = NextInDocumentOrder(scope, *element)) {
    if (selectors.Matches(*element)) {
      return element;
    }
  }
  return nullptr;
}

Element* ClosestMatch(Element& start, const SelectorList& selectors, unsigned depth) {
  unsigned level = 0;
  for (Element* element = &start; element; element = element->Parent(), ++level) {
    // A depth of 0 sets no limit; 1 tests start alone and 2 adds its parent.
    if (depth != 0 && level >= depth) {
      break;
    }
    if (selectors.Matches(*element)) {
      return element;
    }
  }
  return nullptr;
}

}  // namespace hlengine
