#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlengine/ComputedStyle.h"

namespace hlengine {

class Element;
struct PropertyCandidates;
struct StyleSheet;

// The cascade over a document's sheets, indexed by property so that the first matching candidate of
// a property is its winner.
class StyleResolver {
 public:
  explicit StyleResolver(std::vector<std::shared_ptr<const StyleSheet>> sheets);
  ~StyleResolver();

  // The value that wins for the property: important rules, then the element's runtime style, its
  // "style" attribute, then the other rules by specificity and order.
  std::optional<std::string> Cascade(const Element& element, std::string_view property) const;
  // The values of several properties, in their order: the element's keys and "style" attribute are read once
  // for all of them rather than once per property.
  void Cascade(const Element& element, std::span<const std::string_view> properties,
               std::span<std::optional<std::string>> values) const;
  ComputedStyle Compute(const Element& element) const;
  // The behaviour names alone, as Compute gives them: unlike the rest, they inherit nothing, so no ancestor's
  // style is worked out for them.
  std::vector<std::string> Behaviors(const Element& element) const;

 private:
  // Looked up by a view of the name, without making a string of it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  const PropertyCandidates* Find(std::string_view property) const;

  std::vector<std::shared_ptr<const StyleSheet>> sheets_;
  std::unordered_map<std::string, std::unique_ptr<PropertyCandidates>, NameHash, std::equal_to<>> candidates_;
  // The properties every element's computed style asks for, found once.
  const PropertyCandidates* display_ = nullptr;
  const PropertyCandidates* visibility_ = nullptr;
  const PropertyCandidates* behavior_ = nullptr;
};

}  // namespace hlengine
