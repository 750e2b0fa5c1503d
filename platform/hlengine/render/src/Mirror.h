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

// A litehtml document built from one of ours, with the links between their elements.
struct Mirror {
  litehtml::document::ptr document;
  std::unordered_map<const litehtml::element*, hlengine::Element*> toDom;
  std::unordered_map<const hlengine::Element*, litehtml::element*> toMirror;
  // Elements whose own cascade lets them scroll (overflow-x or overflow-y auto or scroll).
  std::vector<litehtml::element*> scrollers;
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
};

// Builds the mirror straight from the tree: elements with their attributes and states, text runs,
// the pages' style sheets with state pseudo-classes made attribute selectors, "tbody" around rows that
// sit directly in a table, popups left out until they are shown, and the visible parts of the built-in
// controls (an edit's value, a drop-down's chosen option, a progress bar's fill).
Mirror BuildMirror(hlengine::Document& document, CairoContainer& container, litehtml::context& context);

// The mirrored element's children are built again from the element's, and the element is styled again;
// false when the element has no mirror (nothing of it is shown).
bool RebuildMirroredChildren(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                             litehtml::context& context, hlengine::Element& element);
// The mirrored element and those under it take the element's attributes, states and styles again, in
// place; true when the element had a mirror. layoutChanged tells whether what they ask of layout differs.
bool RestyleMirrored(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                     litehtml::context& context, hlengine::Element& element, bool& layoutChanged);

}  // namespace hlrender
