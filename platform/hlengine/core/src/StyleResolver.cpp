#include "hlengine/StyleResolver.h"

#include <algorithm>

#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/Name.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

std::optional<std::string> InlineValue(const Element& element, std::string_view property) {
  static const Name kStyle = Name::Intern("style");
  const std::u16string* style = element.FindAttribute(kStyle);
  if (!style) {
    return std::nullopt;
  }
  std::optional<std::string> found;
  for (Declaration& declaration : ParseDeclarations(crt::Utf16ToUtf8(*style))) {
    if (declaration.property == property) {
      found = std::move(declaration.value);
    }
  }
  return found;
}

}  // namespace

StyleResolver::StyleResolver(std::vector<std::shared_ptr<const StyleSheet>> sheets) : sheets_(std::move(sheets)) {
  uint32_t order = 0;
  for (const auto& sheet : sheets_) {
    for (const StyleRule& rule : sheet->rules) {
      for (const ComplexSelector& selector : rule.selectors->Alternatives()) {
        for (const Declaration& declaration : rule.declarations) {
          candidates_[declaration.property].push_back(
              {&selector, &declaration.value, selector.specificity, order, declaration.important});
        }
        ++order;
      }
    }
  }
  for (auto& [property, list] : candidates_) {
    std::sort(list.begin(), list.end(), [](const Candidate& left, const Candidate& right) {
      if (left.important != right.important) {
        return left.important;
      }
      if (left.specificity != right.specificity) {
        return left.specificity > right.specificity;
      }
      return left.order > right.order;
    });
  }
}

const StyleResolver::Candidate* StyleResolver::FirstMatch(const Element& element, const Candidates& candidates,
                                                          bool important) {
  for (const Candidate& candidate : candidates) {
    if (candidate.important != important) {
      if (important) {
        break;
      }
      continue;
    }
    // Most rules name a tag: a different one rules them out without matching the whole selector.
    const auto& compounds = candidate.selector->compounds;
    if (!compounds.empty() && !compounds.back().tag.IsEmpty() && !(compounds.back().tag == element.Tag())) {
      continue;
    }
    if (SelectorList::Matches(*candidate.selector, element)) {
      return &candidate;
    }
  }
  return nullptr;
}

std::optional<std::string> StyleResolver::Cascade(const Element& element, std::string_view property) const {
  const auto found = candidates_.find(property);
  static const Candidates kNone;
  const Candidates& candidates = found == candidates_.end() ? kNone : found->second;
  if (const Candidate* important = FirstMatch(element, candidates, true)) {
    return *important->value;
  }
  if (const std::string* runtime = element.FindRuntimeStyle(property)) {
    return *runtime;
  }
  if (auto inlineValue = InlineValue(element, property)) {
    return inlineValue;
  }
  if (const Candidate* normal = FirstMatch(element, candidates, false)) {
    return *normal->value;
  }
  return std::nullopt;
}

ComputedStyle StyleResolver::Compute(const Element& element) const {
  ComputedStyle style;
  if (auto display = Cascade(element, "display")) {
    ParseDisplay(*display, style.display);
  }
  auto visibility = Cascade(element, "visibility");
  if (!visibility || !ParseVisibility(*visibility, style.visibility)) {
    if (Element* parent = element.Parent()) {
      style.visibility = parent->Computed().visibility;
    }
  }
  if (auto behavior = Cascade(element, "behavior")) {
    style.behaviors = SplitBehaviors(*behavior);
  }
  return style;
}

}  // namespace hlengine
