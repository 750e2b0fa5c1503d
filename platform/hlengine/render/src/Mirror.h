#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <litehtml/litehtml.h>

namespace hlengine {
class Document;
class Element;
}  // namespace hlengine

namespace hlrender {

class CairoContainer;

// A litehtml document built from one of ours, with the links between their elements (DomOf goes the other
// way).
struct Mirror {
  litehtml::document::ptr document;
  std::unordered_map<const hlengine::Element*, litehtml::element*> toMirror;
  // Elements whose own cascade lets them scroll (overflow-x or overflow-y auto or scroll).
  std::vector<litehtml::element*> scrollers;
  // The row groups the mirror made around rows that sit directly in a table.
  std::unordered_set<const litehtml::element*> madeRowGroups;
  // Popups shown now, in tree order: a layer over the page, painted and hit before it.
  std::vector<litehtml::element*> popups;
  // The page's sheets as litehtml parsed them, for styling changed elements again.
  litehtml::css styles;
  // The pages frames show, by their mirrored roots, each with its own sheets as litehtml parsed them: a
  // frame's page is styled by those alone, and they style nothing else.
  std::unordered_map<const litehtml::element*, litehtml::css> framePages;
  // Attribute names the sheets' selectors ask for (the engine states among them, as the mirror names
  // them) and those litehtml styles by itself; a change of any other attribute cannot change the page.
  std::unordered_set<std::string> selectedAttributes;
  // Whether a selector compares siblings ("+", "~"): then a change reaches the elements after it too.
  bool siblingSelectors = false;
  // Whether a selector reads where an element stands among its siblings or whether it has children: then
  // a change of children restyles all of them.
  bool positionalSelectors = false;
};

// Builds the mirror straight from the tree: elements with their attributes and states, text runs,
// the pages' style sheets with state pseudo-classes made attribute selectors, "tbody" around rows that
// sit directly in a table, popups left out until they are shown, and the visible parts of the built-in
// controls (an edit's value, a drop-down's chosen option, a progress bar's fill).
Mirror BuildMirror(hlengine::Document& document, CairoContainer& container, litehtml::context& context);

// The mirrored element's children are brought up to date with the element's: the mirrors of children that
// stay, and under which no touched element lies, are kept as they are; the others are built anew and what
// they replace is released. False when the element has no mirror (nothing of it is shown).
bool RebuildMirroredChildren(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                             litehtml::context& context, hlengine::Element& element,
                             const std::unordered_set<const hlengine::Element*>& touched);
// The tables around a mirrored element measure it and what holds it again at their next layout (the cells
// of the rest keep their layout).
void ForgetLayoutAround(litehtml::element& changed);
void ForgetLayoutAround(const Mirror& mirror, const hlengine::Element& changed);
// Forgets the links of the element's mirror and all under it, when the element leaves the tree.
void ForgetMirrored(Mirror& mirror, const hlengine::Element& element);
// The mirrored element and those under it take the element's attributes, states and styles again, in
// place; true when the element had a mirror. layoutChanged tells whether what they ask of layout differs.
bool RestyleMirrored(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                     litehtml::context& context, hlengine::Element& element, bool& layoutChanged);

}  // namespace hlrender
