#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlengine/ComputedStyle.h"

namespace hlengine {

class Element;
struct ComplexSelector;
struct StyleSheet;

// The cascade over a document's sheets, indexed by property so that the first matching candidate of
// a property is its winner.
class StyleResolver {
 public:
  explicit StyleResolver(std::vector<std::shared_ptr<const StyleSheet>> sheets);

  // The value that wins for the property: important rules, then the element's runtime style, its
  // "style" attribute, then the other rules by specificity and order.
  std::optional<std::string> Cascade(const Element& element, std::string_view property) const;
  ComputedStyle Compute(const Element& element) const;

 private:
  struct Candidate {
    const ComplexSelector* selector;
    const std::string* value;
    uint32_t specificity;
    uint32_t order;
    bool important;
  };
  const Candidate* FirstMatch(const Element& element, std::string_view property, bool important) const;

  std::vector<std::shared_ptr<const StyleSheet>> sheets_;
  std::unordered_map<std::string, std::vector<Candidate>> candidates_;
};

}  // namespace hlengine
