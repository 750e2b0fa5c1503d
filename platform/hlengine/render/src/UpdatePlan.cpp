#include "UpdatePlan.h"

#include <string_view>

#include "Mirror.h"
#include "StateSelectors.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"

namespace hlrender {
namespace {

using hlengine::Element;

bool IsTag(const Element& element, std::string_view tag) { return std::string_view(element.Tag().Folded()) == tag; }

// The control whose face shows the element: the built-in controls themselves, and an option's drop-down.
Element* FaceOwnerOf(Element& element) {
  if (IsTag(element, "input") || IsTag(element, "select") || IsTag(element, "progress") || IsTag(element, "widget")) {
    return &element;
  }
  if (!IsTag(element, "option")) {
    return nullptr;
  }
  for (Element* at = element.Parent(); at; at = at->Parent()) {
    if (IsTag(*at, "select") || IsTag(*at, "widget")) {
      return at;
    }
  }
  return nullptr;
}

// Attributes litehtml places its table grid by, or loads from: changing them changes the structure.
bool IsStructural(hlengine::Name name) {
  const std::string_view folded = name.Folded();
  return folded == "colspan" || folded == "rowspan" || folded == "src";
}

// The mirror shows a popup only while the engine shows it, whatever the selectors read.
bool ReadsAnyState(const Mirror& mirror, uint32_t states) {
  if (states & hlengine::kStatePopup) {
    return true;
  }
  for (uint32_t bit = 1; bit && bit <= states; bit <<= 1) {
    if ((states & bit) && mirror.selectedAttributes.contains(StateAttributeName(bit))) {
      return true;
    }
  }
  return false;
}

}  // namespace

UpdatePlan::UpdatePlan(const std::vector<DomChange>& changes, const hlengine::Document& document,
                       const Mirror& mirror) {
  for (const DomChange& change : changes) {
    Element* element = Element::FromUid(change.element);
    if (element && element->OwnerDocument() == &document) {
      Plan(change, *element, mirror);
    }
  }
  Reduce();
}

void UpdatePlan::Plan(const DomChange& change, Element& element, const Mirror& mirror) {
  auto rebuild = [this](Element& of) {
    if (rebuilt_.insert(&of).second) {
      rebuilds_.push_back(&of);
    }
  };
  touched_.insert(&element);
  Element* face = FaceOwnerOf(element);
  switch (change.kind) {
    case DomChange::Kind::kChildren:
      rebuild(element);
      break;
    case DomChange::Kind::kAttribute:
      if (face) {
        rebuild(*face);
      }
      if (IsStructural(change.attribute)) {
        if (element.Parent()) {
          rebuild(*element.Parent());
        } else {
          rebuildAll_ = true;
        }
      } else if (mirror.selectedAttributes.contains(change.attribute.Folded())) {
        PlanRestyle(element, false);
      }
      break;
    case DomChange::Kind::kState:
      // A text field draws its caret in its face while it has the focus.
      if (face && (face != &element || (change.changedStates & hlengine::kStateFocus) != 0)) {
        rebuild(*face);
      }
      if (ReadsAnyState(mirror, change.changedStates)) {
        PlanRestyle(element, false);
      }
      break;
    case DomChange::Kind::kUpdate:
      // A control asks to be drawn again when what its face shows moved (a text field's caret or selection).
      if (face == &element) {
        rebuild(element);
      }
      if (change.remeasure) {
        PlanRestyle(element, true);
      } else if (face != &element && redrawn_.insert(&element).second) {
        redraws_.push_back(&element);
      }
      break;
  }
}

void UpdatePlan::PlanRestyle(Element& element, bool remeasure) {
  const auto [at, added] = restyleAt_.emplace(&element, restyles_.size());
  if (added) {
    restyles_.push_back(Restyle{&element, remeasure});
  } else {
    restyles_[at->second].remeasure = restyles_[at->second].remeasure || remeasure;
  }
}

bool UpdatePlan::UnderRebuild(const Element& element) const {
  for (const Element* at = element.Parent(); at; at = at->Parent()) {
    if (rebuilt_.contains(at)) {
      return true;
    }
  }
  return false;
}

// The topmost element above this one that is styled again, or null.
Element* UpdatePlan::RestyledAbove(const Element& element) const {
  Element* topmost = nullptr;
  for (Element* at = element.Parent(); at; at = at->Parent()) {
    if (restyleAt_.contains(at)) {
      topmost = at;
    }
  }
  return topmost;
}

// Styling an element again styles everything under it anew from the tree as it is now, and tells whether the
// layout of any of it changed: what is under it goes, handing on its asking to be measured.
void UpdatePlan::MergeNestedRestyles() {
  std::unordered_set<const Element*> merged;
  for (const Restyle& restyle : restyles_) {
    if (Element* above = RestyledAbove(*restyle.element)) {
      restyles_[restyleAt_.at(above)].remeasure |= restyle.remeasure;
      merged.insert(restyle.element);
    }
  }
  std::erase_if(restyles_, [&merged](const Restyle& restyle) { return merged.contains(restyle.element); });
}

// An element whose own children are built again keeps its restyle: building its children styles what came,
// not always the element itself, whose changed attributes its own rules and those of its children may read.
void UpdatePlan::Reduce() {
  std::erase_if(rebuilds_, [this](const Element* element) { return UnderRebuild(*element); });
  MergeNestedRestyles();
  std::erase_if(restyles_, [this](const Restyle& restyle) { return UnderRebuild(*restyle.element); });
}

}  // namespace hlrender
