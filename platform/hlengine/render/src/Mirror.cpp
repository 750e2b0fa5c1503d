#include "Mirror.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <litehtml/el_space.h>
#include <litehtml/el_table.h>
#include <litehtml/el_text.h>

#include "CairoContainer.h"
#include "DrawnElements.h"
#include "FrameCuts.h"
#include "MasterSheet.h"
#include "ParsedSheets.h"
#include "SelectorNeeds.h"
#include "StateSelectors.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"
#include "hlengine/FramePages.h"
#include "hlengine/Node.h"
#include "hlengine/Query.h"
#include "hlengine/ScrollbarThumb.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlrender {
namespace {

using hlengine::Element;
using hlengine::Name;

// Properties a host may set at run time (HTMLayoutSetStyleAttribute); the element offers no way to list
// its run-time styles without allocating, so the mirror asks for these by name.
constexpr std::string_view kRuntimeProperties[] = {"display",
                                                   "visibility",
                                                   "width",
                                                   "height",
                                                   "min-width",
                                                   "min-height",
                                                   "max-width",
                                                   "max-height",
                                                   "left",
                                                   "top",
                                                   "right",
                                                   "bottom",
                                                   "position",
                                                   "float",
                                                   "clear",
                                                   "margin",
                                                   "margin-left",
                                                   "margin-top",
                                                   "margin-right",
                                                   "margin-bottom",
                                                   "padding",
                                                   "padding-left",
                                                   "padding-top",
                                                   "padding-right",
                                                   "padding-bottom",
                                                   "border",
                                                   "border-color",
                                                   "border-width",
                                                   "color",
                                                   "background",
                                                   "background-color",
                                                   "background-image",
                                                   "background-position",
                                                   "font-size",
                                                   "font-weight",
                                                   "font-style",
                                                   "font-family",
                                                   "text-align",
                                                   "vertical-align",
                                                   "white-space",
                                                   "overflow",
                                                   "line-height",
                                                   "text-decoration",
                                                   "z-index"};

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f') {
      return false;
    }
  }
  return true;
}

bool Scrolls(const std::optional<std::string>& overflow) {
  return overflow && (crt::AsciiToLower(*overflow) == "auto" || crt::AsciiToLower(*overflow) == "scroll");
}

std::string AttributeOf(const Element& element, const Name& name) {
  const std::u16string* value = element.FindAttribute(name);
  return value ? crt::Utf16ToUtf8(*value) : std::string();
}

std::string AttributeOf(const Element& element, const char* name) { return AttributeOf(element, Name::Intern(name)); }

// Names every element is asked for, interned once.
const Name& StyleAttribute() {
  static const Name name = Name::Intern("style");
  return name;
}

bool HasAttribute(const Element& element, const char* name) { return element.FindAttribute(Name::Intern(name)); }

// A popup element: "popup", or a "menu" of class "popup"; it takes no place in the page, whatever the page's
// style says, and shows only while the engine shows it.
bool IsPopupElement(const Element& element) {
  const std::string_view tag = element.Tag().Folded();
  if (tag == "popup") {
    return true;
  }
  if (tag != "menu") {
    return false;
  }
  std::string classes = " " + AttributeOf(element, "class") + " ";
  std::replace_if(
      classes.begin(), classes.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return classes.find(" popup ") != std::string::npos;
}

bool IsTableStructure(std::string_view tag) {
  return tag == "table" || tag == "tbody" || tag == "thead" || tag == "tfoot" || tag == "tr";
}

// Blank text between the parts of a table shows nothing, and is left out of the mirror.
bool IsOmittedText(std::string_view tag, const hlengine::Node& node) {
  return !node.IsElement() && IsTableStructure(tag) && IsBlank(static_cast<const hlengine::Text&>(node).Value());
}

// litehtml indexes its table grid with spans as written: 0 or less reads before the grid and a huge
// span makes a huge grid. Spans stay within 1 and the largest the HTML standard allows.
void ClampSpan(litehtml::string_map& attributes, const std::string& name) {
  const auto found = attributes.find(name);
  if (found == attributes.end()) {
    return;
  }
  const long span = std::strtol(found->second.c_str(), nullptr, 10);
  found->second = std::to_string(std::clamp(span, 1L, 1000L));
}

litehtml::css ParseSheets(const std::vector<std::shared_ptr<const hlengine::StyleSheet>>& sheets, Mirror& mirror,
                          CairoContainer& container);

// What an update of an element's children keeps of its mirror: the mirrored children still in the tree,
// and the row groups the mirror made around rows that sit directly in a table, to hold them again.
class KeptChildren {
 public:
  void Keep(const Element& dom, litehtml::element::ptr mirrored) {
    kept_.insert(mirrored.get());
    byDom_.emplace(&dom, std::move(mirrored));
  }
  void KeepRowGroup(litehtml::element::ptr group) {
    kept_.insert(group.get());
    rowGroups_.push_back(std::move(group));
  }

  // The kept mirror of a child, once.
  litehtml::element::ptr Take(const Element& dom) {
    const auto found = byDom_.find(&dom);
    if (found == byDom_.end()) {
      return nullptr;
    }
    litehtml::element::ptr mirrored = std::move(found->second);
    byDom_.erase(found);
    return mirrored;
  }
  // The next kept row group, emptied; null when none is left.
  litehtml::element::ptr TakeRowGroup() {
    if (nextRowGroup_ == rowGroups_.size()) {
      return nullptr;
    }
    return rowGroups_[nextRowGroup_++];
  }
  bool WasKept(const litehtml::element& element) const { return kept_.contains(&element); }
  // The row groups no row went back into.
  std::vector<litehtml::element::ptr> UntakenRowGroups() const {
    return std::vector<litehtml::element::ptr>(rowGroups_.begin() + static_cast<std::ptrdiff_t>(nextRowGroup_),
                                               rowGroups_.end());
  }

 private:
  std::unordered_map<const Element*, litehtml::element::ptr> byDom_;
  std::unordered_set<const litehtml::element*> kept_;
  std::vector<litehtml::element::ptr> rowGroups_;
  size_t nextRowGroup_ = 0;
};

class MirrorBuilder {
 public:
  MirrorBuilder(hlengine::Document& document, CairoContainer& container, Mirror& mirror)
      : document_(document), container_(container), mirror_(mirror) {}

  void Build(Element& root, const litehtml::element::ptr& mirrorRoot) {
    if (std::string_view(root.Tag().Folded()) == "html") {
      bool scrolls = false;
      for (const auto& [name, value] : MirroredAttributes(root, scrolls)) {
        mirrorRoot->set_attr(name.c_str(), value.c_str());
      }
      Link(root, mirrorRoot);
      AddChildren(root, "html", mirrorRoot);
    } else {
      AddElement(root, mirrorRoot);
    }
  }

  void RebuildChildren(Element& dom, const litehtml::element::ptr& mirrored) {
    const std::string tag = dom.Tag().Folded();
    AddChildren(dom, tag, mirrored);
    AddControlFace(dom, tag, mirrored);
  }

  // The element's children as they are now, with the mirrors of those kept put back in their place.
  void UpdateChildren(Element& dom, const litehtml::element::ptr& mirrored, KeptChildren& kept) {
    AddChildren(dom, dom.Tag().Folded(), mirrored, &kept);
  }

  // Nodes of an element of the tag, mirrored (or given their kept mirrors) and added to the target as they would
  // be to the element's mirror.
  void AddChildNodes(std::span<hlengine::Node* const> nodes, const std::string& tag,
                     const litehtml::element::ptr& target, KeptChildren& kept) {
    AddNodes(nodes, tag, target, &kept);
  }

  // The element's attributes and states as litehtml sees them, with its run-time style.
  litehtml::string_map MirroredAttributes(Element& dom, bool& scrolls) {
    litehtml::string_map attributes = AttributesOf(dom);
    // An empty inline style would cost every element an attribute that styles nothing.
    if (std::string style = StyleOf(dom, scrolls); !style.empty()) {
      attributes["style"] = std::move(style);
    }
    return attributes;
  }

 private:
  void Link(Element& dom, const litehtml::element::ptr& mirrored) {
    LinkDom(*mirrored, &dom);
    mirror_.toMirror[&dom] = mirrored.get();
  }

  void AddElement(Element& dom, const litehtml::element::ptr& parent) {
    const std::string tag = dom.Tag().Folded();
    if (tag == "style" || tag == "script" || tag == "link" || tag == "meta" || tag == "base") {
      return;
    }
    bool scrolls = false;
    litehtml::element::ptr mirrored = mirror_.document->create_element(tag.c_str(), MirroredAttributes(dom, scrolls));
    // litehtml's tables take row groups only: what they refuse stays out of the mirror, unrendered.
    if (!parent->appendChild(mirrored)) {
      return;
    }
    Link(dom, mirrored);
    if (scrolls) {
      mirror_.scrollers.push_back(mirrored.get());
    }
    // The root of a frame's page is the root of its page: ":root" rules, the master sheet's among them, give
    // it what its elements would otherwise take from the page around the frame while the page is drawn.
    if (hlengine::IsFramePageRoot(dom)) {
      mirrored->set_pseudo_class("root", true);
      mirror_.framePages[mirrored.get()] = ParseSheets(document_.StyleSheets(dom), mirror_, container_);
    }
    if (dom.State() & hlengine::kStatePopup) {
      mirror_.popups.push_back(mirrored.get());
    }
    // Room for the children at once rather than by doubling; a table's rows go into row groups instead.
    if (tag != "table") {
      mirrored->reserve_children(dom.Nodes().size());
    }
    AddLeadingFace(dom, tag, mirrored);
    AddChildren(dom, tag, mirrored);
    AddControlFace(dom, tag, mirrored);
  }

  litehtml::string_map AttributesOf(const Element& dom) const {
    litehtml::string_map attributes;
    for (const hlengine::Attribute& attribute : dom.Attributes()) {
      attributes[attribute.name.Folded()] = crt::Utf16ToUtf8(attribute.value);
    }
    ClampSpan(attributes, "rowspan");
    ClampSpan(attributes, "colspan");
    for (uint32_t bit = 1; bit; bit <<= 1) {
      if (dom.State() & bit) {
        attributes[StateAttributeName(bit)] = "";
      }
    }
    return attributes;
  }

  std::string StyleOf(Element& dom, bool& scrolls) {
    std::string style = AttributeOf(dom, StyleAttribute());
    // Most elements have no run-time style: they are not asked for each property.
    if (dom.HasRuntimeStyle()) {
      for (std::string_view property : kRuntimeProperties) {
        if (const std::string* value = dom.FindRuntimeStyle(property)) {
          style += ';' + std::string(property) + ':' + *value;
        }
      }
    }
    // Asked together: the element's keys and inline style are read once for all four.
    static constexpr std::string_view kAsked[] = {"overflow-x", "overflow-y", "overflow", "visibility"};
    std::optional<std::string> values[std::size(kAsked)];
    document_.Resolver(dom).Cascade(dom, kAsked, values);
    const auto& [overflowX, overflowY, overflow, visibility] = values;
    const bool byAxis = Scrolls(overflowX) || Scrolls(overflowY);
    // A frame scrolls the page it shows unless its page says otherwise, as the engine's frames do.
    static const Name kFrame = Name::Intern("frame");
    const bool frameDefault = !overflow && !overflowY && dom.Tag() == kFrame;
    scrolls = byAxis || Scrolls(overflow) || frameDefault;
    // litehtml reads only "overflow"; it must clip what scrolls along one axis too.
    if (byAxis) {
      style += ";overflow:hidden";
    }
    // The engine's "collapse" frees the element's place, as display none does.
    if ((visibility && crt::AsciiToLower(*visibility) == "collapse") ||
        (IsPopupElement(dom) && !(dom.State() & hlengine::kStatePopup))) {
      style += ";display:none";
    }
    return style;
  }

  void AddChildren(Element& dom, const std::string& tag, const litehtml::element::ptr& target,
                   KeptChildren* kept = nullptr) {
    AddNodes(dom.Nodes(), tag, target, kept);
  }

  // Nodes of an element of the tag, added to the target in their order.
  void AddNodes(std::span<hlengine::Node* const> nodes, const std::string& tag, const litehtml::element::ptr& target,
                KeptChildren* kept) {
    litehtml::element::ptr rowGroup;
    for (hlengine::Node* node : nodes) {
      if (!node->IsElement()) {
        if (!IsOmittedText(tag, *node)) {
          AddText(crt::Utf16ToUtf8(static_cast<hlengine::Text*>(node)->Value()), target);
        }
        continue;
      }
      Element& child = *static_cast<Element*>(node);
      litehtml::element::ptr parent = target;
      if (tag == "table" && std::string_view(child.Tag().Folded()) == "tr") {
        if (!rowGroup) {
          rowGroup = kept ? kept->TakeRowGroup() : nullptr;
          rowGroup = rowGroup ? rowGroup : MakeRowGroup();
          target->appendChild(rowGroup);
        }
        parent = rowGroup;
      } else {
        rowGroup.reset();
      }
      if (litehtml::element::ptr mirrored = kept ? kept->Take(child) : nullptr) {
        parent->appendChild(mirrored);
      } else {
        AddElement(child, parent);
      }
    }
  }

  litehtml::element::ptr MakeRowGroup() {
    litehtml::element::ptr group = mirror_.document->create_element("tbody", {});
    mirror_.madeRowGroups.insert(group.get());
    return group;
  }

  void AddText(const std::string& text, const litehtml::element::ptr& target) {
    container_.split_text(
        text.c_str(),
        [&](const litehtml::tchar_t* word) {
          target->appendChild(std::make_shared<litehtml::el_text>(word, mirror_.document));
        },
        [&](const litehtml::tchar_t* space) {
          target->appendChild(std::make_shared<litehtml::el_space>(space, mirror_.document));
        });
  }

  void AddPart(const char* tag, const std::string& style, const std::string& text,
               const litehtml::element::ptr& target) {
    litehtml::element::ptr part = mirror_.document->create_element(tag, {{"style", style}});
    target->appendChild(part);
    if (!text.empty()) {
      AddText(text, part);
    }
  }

  // A text field's value, a password's masked; an empty field without the focus shows its "novalue" text as a
  // hint. While the field has the focus, its selection is marked and, without one, its caret drawn.
  void AddEditedText(Element& dom, bool masked, const litehtml::element::ptr& target) {
    std::u16string value = crt::Utf8ToUtf16(AttributeOf(dom, "value"));
    if (masked) {
      value.assign(value.size(), u'\u2022');
    }
    if ((dom.State() & hlengine::kStateFocus) == 0) {
      if (!value.empty()) {
        AddText(crt::Utf16ToUtf8(value), target);
      } else if (const std::string hint = AttributeOf(dom, "novalue"); !hint.empty()) {
        AddPart("hlmirror-novalue", "", hint, target);
      }
      return;
    }
    const hlengine::ElementExtras& extras = dom.Extras();
    const size_t start = std::min<size_t>(extras.selectionStart, value.size());
    const size_t end = std::min<size_t>(std::max<size_t>(extras.selectionEnd, start), value.size());
    AddText(crt::Utf16ToUtf8(value.substr(0, start)), target);
    if (start < end) {
      AddPart("hlmirror-selection", "", crt::Utf16ToUtf8(value.substr(start, end - start)), target);
    } else {
      AddPart("hlmirror-caret", "", "", target);
    }
    AddText(crt::Utf16ToUtf8(value.substr(end)), target);
  }

  // The mark of a check box, shown only while it is checked.
  static constexpr const char* kTick = "\u2714";

  // A check box or radio widget holds its label: its box goes before the label's text.
  void AddLeadingFace(Element& dom, const std::string& tag, const litehtml::element::ptr& target) {
    if (tag != "widget") {
      return;
    }
    const std::string type = crt::AsciiToLower(AttributeOf(dom, "type"));
    if (type == "checkbox" || type == "radio") {
      AddPart("hlmirror-check", "", type == "checkbox" ? kTick : "", target);
    }
  }

  void AddControlFace(Element& dom, const std::string& tag, const litehtml::element::ptr& target) {
    // Only controls have a face.
    if (tag != "input" && tag != "widget" && tag != "select" && tag != "progress") {
      return;
    }
    const std::string type = crt::AsciiToLower(AttributeOf(dom, "type"));
    if ((tag == "input" || tag == "widget") && type == "number") {
      AddText(AttributeOf(dom, "value"), target);
      AddPart("hlmirror-spin", "", "\u25b2 \u25bc", target);
    } else if ((tag == "input" && type == "range") || (tag == "widget" && type == "slider")) {
      AddPart("hlmirror-track", "", "", target);
      litehtml::element::ptr lane = mirror_.document->create_element("hlmirror-lane", {});
      target->appendChild(lane);
      AddPart("hlmirror-thumb", "margin-left:" + std::to_string(RangePercent(dom)) + "%", "", lane);
    } else if (tag == "widget" && (type == "vscrollbar" || type == "hscrollbar")) {
      const bool vertical = type == "vscrollbar";
      AddPart("hlmirror-back", "", vertical ? "\u25b2" : "\u25c0", target);
      // The thumb on the track between the arrows, where the scroll-bar control finds it.
      const int minimum = IntAttributeOr(dom, "min", 0);
      const hlengine::ThumbShare thumb =
          hlengine::ThumbOnTrack(IntAttributeOr(dom, "value", minimum), minimum, IntAttributeOr(dom, "max", 100),
                                 IntAttributeOr(dom, "page", 10));
      litehtml::element::ptr track = mirror_.document->create_element("hlmirror-scrolltrack", {});
      target->appendChild(track);
      AddPart("hlmirror-thumb",
              std::string(vertical ? "top:" : "left:") + Percent(thumb.start) + (vertical ? ";height:" : ";width:") +
                  Percent(thumb.length),
              "", track);
      AddPart("hlmirror-forward", "", vertical ? "\u25bc" : "\u25b6", target);
    } else if (tag == "input" && type == "checkbox") {
      AddText(kTick, target);
    } else if (tag == "input" && type != "radio" && type != "hidden") {
      AddEditedText(dom, type == "password", target);
    } else if ((tag == "select" || tag == "widget") && type == "select-dropdown") {
      // A drop-down the engine assembled shows the chosen text in its caption already.
      const Element* option = HasCaption(dom) ? nullptr : ChosenOption(dom);
      if (option) {
        AddText(crt::Utf16ToUtf8(option->InnerText()), target);
      }
      AddPart("hlmirror-arrow", "", "\u25be", target);
    } else if (tag == "progress" || (tag == "widget" && type == "progress")) {
      AddPart("hlmirror-bar", "width:" + std::to_string(RangePercent(dom)) + "%", "", target);
    }
  }

  static const Element* ChosenOption(const Element& select) {
    const Element* first = nullptr;
    for (const Element* option = FirstOption(select); option; option = NextOption(select, *option)) {
      if (!first) {
        first = option;
      }
      if (HasAttribute(*option, "selected") ||
          (option->State() & (hlengine::kStateChecked | hlengine::kStateCurrent))) {
        return option;
      }
    }
    return first;
  }

  static bool HasCaption(const Element& dom) {
    for (const Element* child : dom.Children()) {
      if (std::string_view(child->Tag().Folded()) == "caption") {
        return true;
      }
    }
    return false;
  }

  static bool IsOption(const Element& element) { return std::string_view(element.Tag().Folded()) == "option"; }

  static const Element* FirstOption(const Element& scope) {
    for (const Element* child : scope.Children()) {
      if (IsOption(*child)) {
        return child;
      }
      if (const Element* inner = FirstOption(*child)) {
        return inner;
      }
    }
    return nullptr;
  }

  static const Element* NextOption(const Element& scope, const Element& current) {
    for (const Element* at = &current; at && at != &scope; at = at->Parent()) {
      for (const Element* sibling = at->NextSibling(); sibling; sibling = sibling->NextSibling()) {
        if (IsOption(*sibling)) {
          return sibling;
        }
        if (const Element* inner = FirstOption(*sibling)) {
          return inner;
        }
      }
    }
    return nullptr;
  }

  // Where "value" stands between "min" (0 when not given) and "max" (100 when not above "min"), in percent.
  static int IntAttributeOr(const Element& dom, const char* name, int fallback) {
    const std::string text = AttributeOf(dom, name);
    return text.empty() ? fallback : std::atoi(text.c_str());
  }

  static std::string Percent(double share) { return std::to_string(share * 100) + "%"; }

  static int RangePercent(const Element& dom) {
    const double min = std::atof(AttributeOf(dom, "min").c_str());
    const double max = std::atof(AttributeOf(dom, "max").c_str());
    const double value = std::atof(AttributeOf(dom, "value").c_str());
    const double limit = max > min ? max : 100.0;
    if (limit <= min) {
      return 0;
    }
    return static_cast<int>(std::clamp((value - min) / (limit - min), 0.0, 1.0) * 100.0 + 0.5);
  }

  hlengine::Document& document_;
  CairoContainer& container_;
  Mirror& mirror_;
};

void NoteSelectorNeeds(const SelectorNeeds& needs, Mirror& mirror) {
  mirror.selectedAttributes.insert(needs.attributes.begin(), needs.attributes.end());
  mirror.siblingSelectors = mirror.siblingSelectors || needs.siblings;
  mirror.positionalSelectors = mirror.positionalSelectors || needs.positions;
}

// Attributes litehtml turns into style itself (presentational HTML), and those every sheet may select by.
constexpr const char* kStyledAttributes[] = {"style",      "class",       "id",          "width",  "height", "bgcolor",
                                             "background", "align",       "valign",      "color",  "face",   "size",
                                             "border",     "cellspacing", "cellpadding", "nowrap", "dir",    "lang"};

// The sheets as litehtml reads them; what their selectors ask for is noted in the mirror.
litehtml::css ParseSheets(const std::vector<std::shared_ptr<const hlengine::StyleSheet>>& sheets, Mirror& mirror,
                          CairoContainer& container) {
  litehtml::css css;
  for (const auto& sheet : sheets) {
    if (const ParsedSheets::Sheet* parsed = container.Sheets().Find(*sheet)) {
      NoteSelectorNeeds(parsed->needs, mirror);
      css.append_rules(parsed->rules);
      continue;
    }
    const std::string text = LitehtmlSheetText(sheet->text);
    NoteSelectorNeeds(SelectorNeedsOf(text), mirror);
    css.parse_stylesheet(text.c_str(), crt::Utf16ToUtf8(sheet->baseUrl).c_str(), mirror.document, nullptr);
    for (const std::string& imported : container.TakeImportedSheets()) {
      NoteSelectorNeeds(SelectorNeedsOf(imported), mirror);
    }
  }
  css.sort_selectors();
  return css;
}

void ParsePageStyles(hlengine::Document& document, Mirror& mirror, CairoContainer& container) {
  mirror.selectedAttributes.insert(std::begin(kStyledAttributes), std::end(kStyledAttributes));
  NoteSelectorNeeds(SelectorNeedsOf(MasterSheet()), mirror);
  mirror.styles = ParseSheets(document.StyleSheets(*document.Root()), mirror, container);
}

// Only tags hold children. Walked by reference: a long table's every row, cell and text would otherwise be
// counted in and out of a shared handle on the way.
const litehtml::elements_vector& HeldChildren(const litehtml::element& element) {
  static const litehtml::elements_vector kNone;
  return element.get_children_count() == 0 ? kNone : static_cast<const litehtml::html_tag&>(element).children();
}

void GiveRowBackgroundsToCells(const std::vector<litehtml::element*>& rows) {
  for (litehtml::element* row : rows) {
    const char* background = row->get_style_property("background-color", false, nullptr);
    if (!background) {
      continue;
    }
    const std::string style = std::string("background-color:") + background;
    for (const litehtml::element::ptr& cell : HeldChildren(*row)) {
      if (!cell->get_style_property("background-color", false, nullptr)) {
        cell->add_style(style, "");
      }
    }
  }
}

template <typename Visit>
void ForEachInSubtree(litehtml::element& top, const Visit& visit) {
  visit(top);
  for (const litehtml::element::ptr& child : HeldChildren(top)) {
    ForEachInSubtree(*child, visit);
  }
}

// The root of the page that holds a mirrored element: the root of a frame's page, or the mirror's root.
litehtml::element& PageRootOf(const Mirror& mirror, litehtml::element& element) {
  litehtml::element* at = &element;
  while (!mirror.framePages.contains(at) && at->parent()) {
    at = at->parent().get();
  }
  return *at;
}

const litehtml::css& SheetsOf(const Mirror& mirror, const litehtml::element& pageRoot) {
  const auto found = mirror.framePages.find(&pageRoot);
  return found == mirror.framePages.end() ? mirror.styles : found->second;
}

// The roots of the frames' pages under the element, not those of the pages inside them. A mirror without frames
// has none under any element, and its tree, a long table's rows and cells, is not walked to find out.
void FindFramePagesUnder(const Mirror& mirror, const litehtml::element& element,
                         std::vector<litehtml::element*>& pages) {
  if (mirror.framePages.empty()) {
    return;
  }
  for (size_t i = 0; i < element.get_children_count(); ++i) {
    const litehtml::element::ptr child = element.get_child(static_cast<int>(i));
    if (mirror.framePages.contains(child.get())) {
      pages.push_back(child.get());
    } else {
      FindFramePagesUnder(mirror, *child, pages);
    }
  }
}

// Table rows: litehtml neither places nor paints them, so their cells carry what the row shows.
std::vector<litehtml::element*> RowsIn(litehtml::element& top) {
  std::vector<litehtml::element*> rows;
  ForEachInSubtree(top, [&rows](litehtml::element& element) {
    if (std::string_view(element.get_tagName()) == "tr") {
      rows.push_back(&element);
    }
  });
  return rows;
}

// The cascade, as a fresh build runs it, over elements whose attributes are set and styles empty. Each page
// is styled on its own, cut from the frame around it and with the pages of the frames in it cut out, so that
// neither sheets nor inherited values cross a frame's edge.
void StyleSubtree(Mirror& mirror, litehtml::context& context, litehtml::element& top) {
  litehtml::element& pageRoot = PageRootOf(mirror, top);
  std::vector<litehtml::element*> framed;
  FindFramePagesUnder(mirror, top, framed);
  {
    FrameCuts cuts;
    cuts.Cut(pageRoot);
    for (litehtml::element* page : framed) {
      cuts.Cut(*page);
    }
    top.apply_stylesheet(context.master_css());
    top.parse_attributes();
    top.apply_stylesheet(SheetsOf(mirror, pageRoot));
    GiveRowBackgroundsToCells(RowsIn(top));
    top.parse_styles();
    // litehtml notes every tabular element it styles, for fixing the tables of the markup it parses, and
    // holds them until the document goes: the mirror's tables are whole already.
    mirror.document->forget_tabular();
  }
  for (litehtml::element* page : framed) {
    StyleSubtree(mirror, context, *page);
  }
}

// Everything litehtml's layout reads of an element's style; the rest (colours, backgrounds, visibility,
// decoration, cursor) only changes how it is painted.
constexpr const char* kLayoutProperties[] = {"display",
                                             "position",
                                             "float",
                                             "clear",
                                             "box-sizing",
                                             "width",
                                             "height",
                                             "min-width",
                                             "min-height",
                                             "max-width",
                                             "max-height",
                                             "left",
                                             "top",
                                             "right",
                                             "bottom",
                                             "margin-left",
                                             "margin-top",
                                             "margin-right",
                                             "margin-bottom",
                                             "padding-left",
                                             "padding-top",
                                             "padding-right",
                                             "padding-bottom",
                                             "border-left-width",
                                             "border-top-width",
                                             "border-right-width",
                                             "border-bottom-width",
                                             "border-left-style",
                                             "border-top-style",
                                             "border-right-style",
                                             "border-bottom-style",
                                             "border-collapse",
                                             "-litehtml-border-spacing-x",
                                             "-litehtml-border-spacing-y",
                                             "font-family",
                                             "font-size",
                                             "font-style",
                                             "font-weight",
                                             "line-height",
                                             "white-space",
                                             "text-align",
                                             "text-indent",
                                             "text-transform",
                                             "vertical-align",
                                             "overflow",
                                             "z-index",
                                             "content",
                                             "list-style-type",
                                             "list-style-position",
                                             "list-style-image"};

// What the elements of a subtree ask of layout, in one text to compare before and after a change.
std::string LayoutSignature(litehtml::element& top) {
  std::string signature;
  ForEachInSubtree(top, [&](litehtml::element& element) {
    if (element.get_display() == litehtml::display_inline_text) {
      return;
    }
    signature += element.get_tagName();
    for (const char* property : kLayoutProperties) {
      signature += '\x1f';
      if (const char* value = element.get_style_property(property, false, nullptr)) {
        signature += value;
      }
    }
    signature += '\x1e';
  });
  return signature;
}

// litehtml makes ::before and ::after elements anew whenever it styles their element, and only layout
// places the new ones.
bool HasGeneratedContent(litehtml::element& top) {
  bool found = false;
  ForEachInSubtree(top, [&found](litehtml::element& element) {
    const std::string_view tag = element.get_tagName();
    found = found || tag == "::before" || tag == "::after";
  });
  return found;
}

bool IsTable(const litehtml::element& element) {
  return element.get_display() == litehtml::display_table || element.get_display() == litehtml::display_inline_table;
}

// litehtml builds its table grids in init(); the outermost table around a change holds every grid the
// change can touch.
void InitAround(litehtml::element& changed) {
  litehtml::element::ptr top = changed.shared_from_this();
  for (litehtml::element::ptr at = top->parent(); at; at = at->parent()) {
    if (IsTable(*at)) {
      top = at;
    }
  }
  top->init();
}

// Tables, row groups and rows make the grids of the tables around them; what a cell holds makes none of them.
bool MakesGrids(const litehtml::element& element) {
  switch (element.get_display()) {
    case litehtml::display_table:
    case litehtml::display_inline_table:
    case litehtml::display_table_row_group:
    case litehtml::display_table_header_group:
    case litehtml::display_table_footer_group:
    case litehtml::display_table_row:
      return true;
    default:
      return false;
  }
}

bool IsTabular(const litehtml::element& element) {
  return MakesGrids(element) || element.get_display() == litehtml::display_table_cell ||
         element.get_display() == litehtml::display_table_caption;
}

bool HoldsTabular(litehtml::element& top) {
  bool found = false;
  ForEachInSubtree(top, [&found](litehtml::element& element) { found = found || IsTabular(element); });
  return found;
}

// Under a table cell with no row or table between: what is there is in no table's grid.
bool InsideCell(const litehtml::element& element) {
  for (litehtml::element::ptr at = element.parent(); at; at = at->parent()) {
    if (at->get_display() == litehtml::display_table_cell) {
      return true;
    }
    if (MakesGrids(*at)) {
      return false;
    }
  }
  return false;
}

// A table's grid is made of its row groups, their rows and the rows' cells: the grid of the table the changed
// element is or belongs to through those alone is built anew. What a cell holds is in no grid around it.
void InitGridsAround(litehtml::element& changed) {
  for (litehtml::element::ptr at = changed.shared_from_this(); at && MakesGrids(*at); at = at->parent()) {
    if (IsTable(*at)) {
      if (auto* table = dynamic_cast<litehtml::html_tag*>(at.get())) {
        table->init_grid();
      }
      return;
    }
  }
}

// Rows that came to or went from a table or one of its row groups: the table keeps the grid rows of those that
// stayed. Other changes, and those the table cannot take so, build the grids around anew.
void UpdateGridsAround(litehtml::element& changed) {
  litehtml::element::ptr table;
  if (IsTable(changed)) {
    table = changed.shared_from_this();
  } else if (MakesGrids(changed) && changed.get_display() != litehtml::display_table_row) {
    table = changed.parent();
  }
  auto* grid = dynamic_cast<litehtml::html_tag*>(table.get());
  if (!grid || !IsTable(*grid) || !grid->update_grid()) {
    InitGridsAround(changed);
  }
}

// New children of an element that makes no grid can change only the grids of the tables among them.
void InitAfterChildrenChange(litehtml::element& changed) {
  if (MakesGrids(changed)) {
    InitAround(changed);
  } else {
    changed.init();
  }
}

void SetMembership(std::vector<litehtml::element*>& members, litehtml::element& element, bool member) {
  const auto found = std::find(members.begin(), members.end(), &element);
  if (member && found == members.end()) {
    members.push_back(&element);
  } else if (!member && found != members.end()) {
    members.erase(found);
  }
}

// Gives every element of the subtree its attributes again, from the tree where it has an element there;
// the mirror's own parts keep their inline style.
void ResetAttributesAndStyles(Mirror& mirror, MirrorBuilder& builder, litehtml::element& top) {
  ForEachInSubtree(top, [&](litehtml::element& element) {
    auto* tag = dynamic_cast<litehtml::html_tag*>(&element);
    if (!tag) {
      return;
    }
    hlengine::Element* dom = DomOf(element);
    if (!dom) {
      const std::string style = tag->get_attr("style", "");
      tag->reset_attrs_and_styles();
      tag->set_attr("style", style.c_str());
      return;
    }
    bool scrolls = false;
    const litehtml::string_map attributes = builder.MirroredAttributes(*dom, scrolls);
    tag->reset_attrs_and_styles();
    for (const auto& [name, value] : attributes) {
      tag->set_attr(name.c_str(), value.c_str());
    }
    if (element.parent()) {
      SetMembership(mirror.scrollers, element, scrolls);
    }
    SetMembership(mirror.popups, element, dom->State() & hlengine::kStatePopup);
  });
}

// Forgets the links of everything in the subtrees, before they are dropped or once their elements left the
// tree (an element made later may take a gone one's address).
void Unlink(Mirror& mirror, const std::vector<litehtml::element::ptr>& tops) {
  std::unordered_set<const litehtml::element*> gone;
  for (const litehtml::element::ptr& top : tops) {
    ForEachInSubtree(*top, [&](litehtml::element& element) {
      gone.insert(&element);
      mirror.framePages.erase(&element);
      mirror.madeRowGroups.erase(&element);
      if (hlengine::Element* dom = DomOf(element)) {
        mirror.toMirror.erase(dom);
        LinkDom(element, nullptr);
      }
    });
  }
  if (gone.empty()) {
    return;
  }
  std::erase_if(mirror.scrollers, [&](const litehtml::element* scroller) { return gone.contains(scroller); });
  std::erase_if(mirror.popups, [&](const litehtml::element* popup) { return gone.contains(popup); });
}

std::vector<litehtml::element::ptr> ChildrenOf(const litehtml::element& parent) {
  std::vector<litehtml::element::ptr> children;
  for (size_t i = 0; i < parent.get_children_count(); ++i) {
    children.push_back(parent.get_child(static_cast<int>(i)));
  }
  return children;
}

// The children of the element that hold a touched element, or are one.
std::unordered_set<const Element*> ChangedChildren(const Element& element,
                                                   const std::unordered_set<const Element*>& touched) {
  std::unordered_set<const Element*> changed;
  for (const Element* at : touched) {
    while (at && at->Parent() != &element) {
      at = at->Parent();
    }
    if (at) {
      changed.insert(at);
    }
  }
  return changed;
}

bool IsMadeRowGroup(const Mirror& mirror, const litehtml::element& element) {
  return mirror.madeRowGroups.contains(&element);
}

size_t RowRunsOf(const Element& table) {
  size_t runs = 0;
  bool inRun = false;
  for (const Element* child : table.Children()) {
    const bool row = std::string_view(child->Tag().Folded()) == "tr";
    runs += row && !inRun ? 1 : 0;
    inRun = row;
  }
  return runs;
}

// A mirrored child taken off the element's mirror is kept when it still shows an unchanged child of the
// element, and dropped otherwise.
void KeepOrDrop(litehtml::element::ptr child, const Element& element, const std::unordered_set<const Element*>& changed,
                KeptChildren& kept, std::vector<litehtml::element::ptr>& dropped) {
  hlengine::Element* dom = DomOf(*child);
  if (dom && dom->Parent() == &element && !changed.contains(dom)) {
    kept.Keep(*dom, std::move(child));
  } else {
    dropped.push_back(std::move(child));
  }
}

// Takes the mirrored element's children off it, keeping the mirrors of the tree's children that did not
// change (from within the row groups the mirror made too); what is not kept is handed back.
std::vector<litehtml::element::ptr> ReleaseChildren(const Mirror& mirror, const Element& element,
                                                    litehtml::html_tag& mirrored,
                                                    const std::unordered_set<const Element*>& changed,
                                                    KeptChildren& kept) {
  std::vector<litehtml::element::ptr> dropped;
  auto keepOrDrop = [&](litehtml::element::ptr child) {
    KeepOrDrop(std::move(child), element, changed, kept, dropped);
  };
  for (litehtml::element::ptr& child : mirrored.release_children()) {
    auto* group = dynamic_cast<litehtml::html_tag*>(child.get());
    if (group && IsMadeRowGroup(mirror, *child)) {
      for (litehtml::element::ptr& row : group->release_children()) {
        keepOrDrop(std::move(row));
      }
      kept.KeepRowGroup(std::move(child));
    } else {
      keepOrDrop(std::move(child));
    }
  }
  return dropped;
}

litehtml::element* MirroredOf(const Mirror& mirror, const Element& element) {
  const auto found = mirror.toMirror.find(&element);
  return found == mirror.toMirror.end() ? nullptr : found->second;
}

bool IsRow(const Element* element) { return std::string_view(element->Tag().Folded()) == "tr"; }

// Where the mirrors of the element's children stand, one for one in the tree's order: in its mirror, or in
// the one row group the mirror made around the rows of a table that holds rows alone. Null when neither
// holds, as when rows come to a table that held none or other parts join its rows.
litehtml::html_tag* HolderOfChildren(const Mirror& mirror, const Element& element, litehtml::html_tag& mirrored) {
  if (std::string_view(element.Tag().Folded()) != "table") {
    return &mirrored;
  }
  const std::vector<litehtml::element::ptr> children = ChildrenOf(mirrored);
  const bool madeGroups = std::ranges::any_of(
      children, [&mirror](const litehtml::element::ptr& child) { return IsMadeRowGroup(mirror, *child); });
  const std::vector<Element*>& parts = element.Children();
  if (std::ranges::none_of(parts, IsRow)) {
    return madeGroups ? nullptr : &mirrored;
  }
  if (!std::ranges::all_of(parts, IsRow) || children.size() != 1 || !madeGroups) {
    return nullptr;
  }
  return dynamic_cast<litehtml::html_tag*>(children.front().get());
}

// The element's nodes that make a part of its mirror: text in a table makes none, nor blank text between the
// parts of a table.
std::vector<hlengine::Node*> MirroredNodes(const Element& element) {
  const std::string_view tag = element.Tag().Folded();
  std::vector<hlengine::Node*> nodes;
  std::ranges::copy_if(element.Nodes(), std::back_inserter(nodes), [tag](const hlengine::Node* node) {
    return node->IsElement() || (tag != "table" && !IsOmittedText(tag, *node));
  });
  return nodes;
}

// The element's children are brought up to date in their holder by replacing only what lies between the
// children that stand as they stood, from the start and from the end; the mirrors of unchanged children within
// (moved ones) are kept. What was made anew is handed back.
std::vector<litehtml::element::ptr> SpliceChildren(Mirror& mirror, MirrorBuilder& builder, const Element& element,
                                                   litehtml::html_tag& holder,
                                                   const std::unordered_set<const Element*>& changed) {
  const std::vector<hlengine::Node*> nodes = MirroredNodes(element);
  const size_t count = holder.get_children_count();
  auto stands = [&](size_t node, size_t child) {
    const auto* dom = nodes[node]->IsElement() ? static_cast<const Element*>(nodes[node]) : nullptr;
    return dom && !changed.contains(dom) && MirroredOf(mirror, *dom) == holder.get_child(static_cast<int>(child)).get();
  };
  size_t first = 0;
  while (first < nodes.size() && first < count && stands(first, first)) {
    ++first;
  }
  size_t last = 0;
  while (last < nodes.size() - first && last < count - first && stands(nodes.size() - 1 - last, count - 1 - last)) {
    ++last;
  }
  KeptChildren kept;
  std::vector<litehtml::element::ptr> dropped;
  for (litehtml::element::ptr& child : holder.splice_children(first, count - last, {})) {
    KeepOrDrop(std::move(child), element, changed, kept, dropped);
  }
  Unlink(mirror, dropped);
  // Built in a stand-in of the holder, which takes what the holder would take.
  const litehtml::element::ptr stand = mirror.document->create_element(holder.get_tagName(), {});
  const std::span<hlengine::Node* const> between(nodes.begin() + static_cast<std::ptrdiff_t>(first),
                                                 nodes.end() - static_cast<std::ptrdiff_t>(last));
  builder.AddChildNodes(between, holder.get_tagName(), stand, kept);
  const litehtml::elements_vector made = static_cast<litehtml::html_tag&>(*stand).release_children();
  holder.splice_children(first, first, made);
  std::vector<litehtml::element::ptr> added;
  std::ranges::copy_if(made, std::back_inserter(added),
                       [&kept](const litehtml::element::ptr& piece) { return !kept.WasKept(*piece); });
  return added;
}

}  // namespace

namespace {

// The elements of the tree, root among them: a walk that only counts costs far less than the links' map
// rehashing again and again as a long table's elements come in.
size_t ElementsIn(const Element& root) {
  size_t count = 1;
  for (const Element* element = hlengine::NextInDocumentOrder(root, root); element;
       element = hlengine::NextInDocumentOrder(root, *element)) {
    ++count;
  }
  return count;
}

}  // namespace

Mirror BuildMirror(hlengine::Document& document, CairoContainer& container, litehtml::context& context) {
  Mirror mirror;
  mirror.toMirror.reserve(ElementsIn(*document.Root()));
  // Everything under the root comes from our tree, and is styled with it: the first font is asked for (and waited
  // for while the system's font configuration is still being read) only once the tree is built and its rules found.
  mirror.document = litehtml::document::create_empty(&container, &context);
  const litehtml::element::ptr root = mirror.document->root();
  ParsePageStyles(document, mirror, container);
  MirrorBuilder(document, container, mirror).Build(*document.Root(), root);
  StyleSubtree(mirror, context, *root);
  root->init();
  return mirror;
}

bool RestyleMirrored(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                     litehtml::context& context, hlengine::Element& element, bool& layoutChanged) {
  litehtml::element* mirrored = MirroredOf(mirror, element);
  if (!mirrored) {
    return false;
  }
  // Cells take their row's background, so a cell is styled again with its row.
  litehtml::element::ptr top = mirrored->shared_from_this();
  if (top->parent() && std::string_view(top->parent()->get_tagName()) == "tr") {
    top = top->parent();
  }
  const std::string before = LayoutSignature(*top);
  const bool tabularBefore = HoldsTabular(*top);
  MirrorBuilder builder(document, container, mirror);
  ResetAttributesAndStyles(mirror, builder, *top);
  StyleSubtree(mirror, context, *top);
  layoutChanged = before != LayoutSignature(*top) || HasGeneratedContent(*top);
  if (layoutChanged) {
    if (tabularBefore || HoldsTabular(*top) || !InsideCell(*top)) {
      InitAround(*top);
    }
    ForgetLayoutAround(*top);
  }
  return true;
}

namespace {

// Everything under the element is built anew and styled again.
void RebuildAllChildren(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                        litehtml::context& context, hlengine::Element& element, litehtml::element& mirrored) {
  const std::vector<litehtml::element::ptr> children = ChildrenOf(mirrored);
  Unlink(mirror, children);
  mirrored.clearRecursive();
  MirrorBuilder(document, container, mirror).RebuildChildren(element, mirrored.shared_from_this());
  bool layoutChanged = false;
  RestyleMirrored(mirror, document, container, context, element, layoutChanged);
}

// The element's children taken off its mirror (from within the row groups the mirror made too) and put back
// as they are now, with the mirrors of those that did not change kept; what was made anew is handed back.
std::vector<litehtml::element::ptr> ReplaceChildren(Mirror& mirror, MirrorBuilder& builder, Element& element,
                                                    litehtml::html_tag& mirrored,
                                                    const std::unordered_set<const Element*>& changed) {
  KeptChildren kept;
  Unlink(mirror, ReleaseChildren(mirror, element, mirrored, changed, kept));
  builder.UpdateChildren(element, mirrored.shared_from_this(), kept);
  Unlink(mirror, kept.UntakenRowGroups());
  std::vector<litehtml::element::ptr> added;
  for (const litehtml::element::ptr& child : ChildrenOf(mirrored)) {
    if (!kept.WasKept(*child)) {
      added.push_back(child);
    } else if (IsMadeRowGroup(mirror, *child)) {
      std::ranges::copy_if(ChildrenOf(*child), std::back_inserter(added),
                           [&kept](const litehtml::element::ptr& row) { return !kept.WasKept(*row); });
    }
  }
  return added;
}

// Whether the element's children can be updated in place: not for the controls whose faces the mirror
// draws, nor for tables whose rows need row groups the mirror has not made yet.
bool UpdatesInPlace(const Mirror& mirror, const Element& element, litehtml::element& mirrored) {
  const std::string_view tag = element.Tag().Folded();
  if (tag == "input" || tag == "widget" || tag == "select" || tag == "progress") {
    return false;
  }
  if (tag != "table") {
    return true;
  }
  size_t groups = 0;
  for (const litehtml::element::ptr& child : ChildrenOf(mirrored)) {
    groups += IsMadeRowGroup(mirror, *child) ? 1 : 0;
  }
  return RowRunsOf(element) <= groups;
}

// The children that did not change keep their mirrors, laid out and styled as they are; what came new is
// styled on its own unless selectors read positions (then all of them are styled again, as are a row's
// cells, which take the row's background).
void UpdateChildrenInPlace(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                           litehtml::context& context, hlengine::Element& element, litehtml::html_tag& mirrored,
                           const std::unordered_set<const Element*>& touched) {
  const std::unordered_set<const Element*> changed = ChangedChildren(element, touched);
  MirrorBuilder builder(document, container, mirror);
  litehtml::html_tag* holder = HolderOfChildren(mirror, element, mirrored);
  const std::vector<litehtml::element::ptr> added = holder
                                                        ? SpliceChildren(mirror, builder, element, *holder, changed)
                                                        : ReplaceChildren(mirror, builder, element, mirrored, changed);
  if (mirror.positionalSelectors || std::string_view(mirrored.get_tagName()) == "tr") {
    bool layoutChanged = false;
    RestyleMirrored(mirror, document, container, context, element, layoutChanged);
  } else {
    for (const litehtml::element::ptr& piece : added) {
      StyleSubtree(mirror, context, *piece);
    }
  }
  // What stayed keeps its grids: only what came needs its own, and the tables around it new or updated ones.
  for (const litehtml::element::ptr& piece : added) {
    piece->init();
  }
  UpdateGridsAround(mirrored);
}

}  // namespace

bool RebuildMirroredChildren(Mirror& mirror, hlengine::Document& document, CairoContainer& container,
                             litehtml::context& context, hlengine::Element& element,
                             const std::unordered_set<const Element*>& touched) {
  litehtml::element* mirrored = MirroredOf(mirror, element);
  if (!mirrored) {
    return false;
  }
  auto* tag = dynamic_cast<litehtml::html_tag*>(mirrored);
  if (tag && UpdatesInPlace(mirror, element, *mirrored)) {
    UpdateChildrenInPlace(mirror, document, container, context, element, *tag, touched);
  } else {
    RebuildAllChildren(mirror, document, container, context, element, *mirrored);
    InitAfterChildrenChange(*mirrored);
  }
  ForgetLayoutAround(*mirrored);
  return true;
}

void ForgetLayoutAround(litehtml::element& changed) {
  for (litehtml::element::ptr at = changed.shared_from_this(); at; at = at->parent()) {
    at->forget_measured_widths();
  }
}

void ForgetLayoutAround(const Mirror& mirror, const hlengine::Element& changed) {
  if (litehtml::element* mirrored = MirroredOf(mirror, changed)) {
    ForgetLayoutAround(*mirrored);
  }
}

void ForgetMirrored(Mirror& mirror, const hlengine::Element& element) {
  if (litehtml::element* mirrored = MirroredOf(mirror, element)) {
    Unlink(mirror, {mirrored->shared_from_this()});
  }
}

}  // namespace hlrender
