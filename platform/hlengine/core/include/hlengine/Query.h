#pragma once

#include <functional>

namespace hlengine {

class Element;
class SelectorList;

// The descendants of scope (not scope itself) that match, in document order. The callback may change
// the tree: the matches are collected first and held until the walk ends. Answers true when the
// callback stopped the walk by answering true.
bool ForEachMatch(Element& scope, const SelectorList& selectors, const std::function<bool(Element&)>& visit);
Element* FirstMatch(Element& scope, const SelectorList& selectors);
// The element itself or its nearest ancestor that matches, looking at most depth levels up (0: no limit).
Element* ClosestMatch(Element& start, const SelectorList& selectors, unsigned depth);
// The next element after current in document order within scope, or null at the end.
Element* NextInDocumentOrder(const Element& scope, const Element& current);

}  // namespace hlengine
