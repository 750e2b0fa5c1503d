/*
 * Finds the declared value that an element gets for a property. The constructor sorts the
 * declarations of all sheets once into best-first lists per property, so a query only has to look
 * for the first match. CascadeOver fixes the rank of the sources: important sheet declarations,
 * runtime style, the "style" attribute, then normal sheet declarations. Each query wraps the
 * element in a StyledElement, which lets several properties share the work of reading it.
 */
#include "hlengine/StyleResolver.h"

#include <algorithm>
#include <cstdint>

#include "CandidateIndex.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/Name.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

// The pointers lead into the sheets' rules, which the resolver keeps alive through sheets_.
struct Candidate {
  const ComplexSelector* selector;
  const std::string* value;
  uint32_t specificity;
  uint32_t order;
  bool important;
};

// The candidates of one property and one weight, best first, and where an element may find them.
class RankedCandidates {
 public:
  explicit RankedCandidates(std::vector<Candidate> candidates)
      : candidates_(std::move(candidates)),
        index_(candidates_, [](const Candidate& candidate) -> const ComplexSelector& { return *candidate.selector; }) {}

  // The best candidate whose selector matches: the lowest place matching in any list the element has.
  const Candidate* FirstMatch(const Element& element, const ElementKeys& keys) const {
    // Starts one past the last place, which stands for no match. After a hit at place 4 the next
    // lists are tried for places 0 to 3 only.
    uint32_t best = static_cast<uint32_t>(candidates_.size());
    index_.ForEachList(keys, [&](CandidateIndex::Places places) {
      for (const CandidateIndex::Entry& entry : places) {
        if (entry.place >= best) {
          // Leaves this list only. That is enough because the entries are read as rising in place,
          // so later ones can't be better.
          return;
        }
        if (SelectorList::Matches(*candidates_[entry.place].selector, element)) {
          best = entry.place;
          return;
        }
      }
    });
    return best < candidates_.size() ? &candidates_[best] : nullptr;
  }

 private:
  // Must be declared before index_, which is built from it; the places in the index are positions
  // in this vector.
  std::vector<Candidate> candidates_;
  CandidateIndex index_;
};

}  // namespace

struct PropertyCandidates {
  RankedCandidates important;
  RankedCandidates normal;
};

namespace {

// The element as the cascade asks about it: its keys read once, its "style" attribute parsed once, when a
// property first gets that far.
class StyledElement {
 public:
  explicit StyledElement(const Element& element) : element_(element), keys_(element) {}

  const Element& Get() const { return element_; }
  const ElementKeys& Keys() const { return keys_; }

  std::optional<std::string> InlineValue(std::string_view property) {
    // The optional tells "not read yet" from "no declarations", so an element without the
    // attribute isn't looked up again for the next property.
    if (!inlineDeclarations_) {
      static const Name kStyle = Name::Intern("style");
      const std::u16string* style = element_.FindAttribute(kStyle);
      inlineDeclarations_ = style ? ParseDeclarations(crt::Utf16ToUtf8(*style)) : std::vector<Declaration>();
    }
    std::optional<std::string> found;
    // Runs to the end instead of stopping at the first hit, so the last declaration of a property
    // wins.
    for (const Declaration& declaration : *inlineDeclarations_) {
      if (declaration.property == property) {
        found = declaration.value;
      }
    }
    return found;
  }

 private:
  const Element& element_;
  const ElementKeys keys_;
  std::optional<std::vector<Declaration>> inlineDeclarations_;
};

// Null candidates mean that no sheet declares the property; runtime and inline styles are still
// asked. The "style" attribute is parsed only if neither source before it had a value.
std::optional<std::string> CascadeOver(StyledElement& element, const PropertyCandidates* candidates,
                                       std::string_view property) {
  if (candidates) {
    if (const Candidate* important = candidates->important.FirstMatch(element.Get(), element.Keys())) {
      return *important->value;
    }
  }
  if (const std::string* runtime = element.Get().FindRuntimeStyle(property)) {
    return *runtime;
  }
  if (auto inlineValue = element.InlineValue(property)) {
    return inlineValue;
  }
  if (candidates) {
    if (const Candidate* normal = candidates->normal.FirstMatch(element.Get(), element.Keys())) {
      return *normal->value;
    }
  }
  return std::nullopt;
}

}  // namespace

StyleResolver::StyleResolver(std::vector<std::shared_ptr<const StyleSheet>> sheets) : sheets_(std::move(sheets)) {
  std::unordered_map<std::string, std::vector<Candidate>, NameHash, std::equal_to<>> byProperty;
  uint32_t order = 0;
  for (const auto& sheet : sheets_) {
    for (const StyleRule& rule : sheet->rules) {
      for (const ComplexSelector& selector : rule.selectors->Alternatives()) {
        for (const Declaration& declaration : rule.declarations) {
          byProperty[declaration.property].push_back(
              {&selector, &declaration.value, selector.specificity, order, declaration.important});
        }
        // Grows with each selector across rules and sheets, so between equal specificities the
        // later one wins: order 7 sorts ahead of order 3.
        ++order;
      }
    }
  }
  for (auto& [property, list] : byProperty) {
    std::sort(list.begin(), list.end(), [](const Candidate& left, const Candidate& right) {
      if (left.important != right.important) {
        return left.important;
      }
      if (left.specificity != right.specificity) {
        return left.specificity > right.specificity;
      }
      return left.order > right.order;
    });
    // The important ones come first.
    const auto normal = std::find_if(list.begin(), list.end(), [](const Candidate& c) { return !c.important; });
    candidates_.emplace(property, std::make_unique<PropertyCandidates>(PropertyCandidates{
                                      RankedCandidates(std::vector<Candidate>(list.begin(), normal)),
                                      RankedCandidates(std::vector<Candidate>(normal, list.end()))}));
  }
  // Looked up after the map is filled. The objects sit behind unique_ptr, so these pointers don't
  // depend on where the map keeps its entries.
  display_ = Find("display");
  visibility_ = Find("visibility");
  behavior_ = Find("behavior");
}

// Defined here because deleting PropertyCandidates through unique_ptr needs the complete type.
StyleResolver::~StyleResolver() = default;

const PropertyCandidates* StyleResolver::Find(std::string_view property) const {
  const auto found = candidates_.find(property);
  return found == candidates_.end() ? nullptr : found->second.get();
}

std::optional<std::string> StyleResolver::Cascade(const Element& element, std::string_view property) const {
  StyledElement styled(element);
  return CascadeOver(styled, Find(property), property);
}

void StyleResolver::Cascade(const Element& element, std::span<const std::string_view> properties,
                            std::span<std::optional<std::string>> values) const {
  StyledElement styled(element);
  // Stops at the shorter span; values beyond the given properties are left as they were.
  for (size_t index = 0; index < properties.size() && index < values.size(); ++index) {
    values[index] = CascadeOver(styled, Find(properties[index]), properties[index]);
  }
}

ComputedStyle StyleResolver::Compute(const Element& element) const {
  StyledElement styled(element);
  ComputedStyle style;
  if (auto display = CascadeOver(styled, display_, "display")) {
    ParseDisplay(*display, style.display);
  }
  auto visibility = CascadeOver(styled, visibility_, "visibility");
  // Without a usable value the element inherits its parent's computed visibility; one without a
  // parent keeps what style started with.
  if (!visibility || !ParseVisibility(*visibility, style.visibility)) {
    if (Element* parent = element.Parent()) {
      style.visibility = parent->Computed().visibility;
    }
  }
  if (auto behavior = CascadeOver(styled, behavior_, "behavior")) {
    style.behaviors = SplitBehaviors(*behavior);
  }
  return style;
}

// Yields the list that Compute puts in its style, without resolving display and visibility.
std::vector<std::string> StyleResolver::Behaviors(const Element& element) const {
  StyledElement styled(element);
  const std::optional<std::string> behavior = CascadeOver(styled, behavior_, "behavior");
  return behavior ? SplitBehaviors(*behavior) : std::vector<std::string>();
}

}  // namespace hlengine
