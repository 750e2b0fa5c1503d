#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace hlrender {

// What the selectors of a sheet ask of a mirror: the attribute names in brackets, whether any combines
// siblings ("+", "~") and whether any reads where an element stands among its siblings or whether it has
// children.
struct SelectorNeeds {
  std::unordered_set<std::string> attributes;
  bool siblings = false;
  bool positions = false;
};

// Selectors are what comes before a "{".
SelectorNeeds SelectorNeedsOf(std::string_view css);

}  // namespace hlrender
