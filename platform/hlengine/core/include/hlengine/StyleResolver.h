#pragma once

#include <cstdint>
#include <functional>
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
  // Looked up by a view of the name, without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  using Candidates = std::vector<Candidate>;
  static const Candidate* FirstMatch(const Element& element, const Candidates& candidates, bool important);

  std::vector<std::shared_ptr<const StyleSheet>> sheets_;
  std::unordered_map<std::string, Candidates, NameHash, std::equal_to<>> candidates_;
};

}  // namespace hlengine
