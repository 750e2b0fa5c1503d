#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hlengine/Name.h"

namespace hlengine {

class Element;
class SelectorList;

struct AttributeCondition {
  enum class Op : uint8_t { kExists, kEquals, kIncludes, kDashMatch, kPrefix, kSuffix, kContains };
  Name name;
  Op op = Op::kExists;
  std::u16string value;
  bool ignoreCase = false;
};

struct PseudoCondition {
  enum class Kind : uint8_t {
    kState,
    kFirstChild,
    kLastChild,
    kOnlyChild,
    kNthChild,
    kNthLastChild,
    kRoot,
    kEmpty,
    kNot
  };
  Kind kind = Kind::kState;
  uint32_t stateBit = 0;
  int step = 0;    // the a of an+b
  int offset = 0;  // the b of an+b
  std::shared_ptr<const SelectorList> negated;
};

struct CompoundSelector {
  Name tag;  // empty: any tag
  std::vector<AttributeCondition> attributes;
  std::vector<PseudoCondition> pseudos;
};

enum class Combinator : uint8_t { kDescendant, kChild, kAdjacent, kSibling };

// One selector of a list: compounds from left to right, combinators[i] joining compounds i and i+1.
struct ComplexSelector {
  std::vector<CompoundSelector> compounds;
  std::vector<Combinator> combinators;
  uint32_t specificity = 0;
};

// A compiled selector list. A list that did not parse is invalid and matches nothing.
class SelectorList {
 public:
  // Compiled once per text and shared from then on.
  static std::shared_ptr<const SelectorList> Compile(std::u16string_view text);
  static std::shared_ptr<const SelectorList> Compile(std::string_view utf8Text);
  static std::shared_ptr<const SelectorList> Parse(std::u16string_view text);

  bool IsValid() const { return valid_; }
  bool Matches(const Element& element) const;
  const std::vector<ComplexSelector>& Alternatives() const { return alternatives_; }
  static bool Matches(const ComplexSelector& selector, const Element& element);

  SelectorList(std::vector<ComplexSelector> alternatives, bool valid)
      : alternatives_(std::move(alternatives)), valid_(valid) {}

 private:
  std::vector<ComplexSelector> alternatives_;
  bool valid_;
};

// Outside text as a quoted selector value ("..." with quotes, backslashes and line breaks escaped), so
// that it can only ever be compared with, never read as selector syntax.
std::u16string QuoteSelectorValue(std::u16string_view text);

}  // namespace hlengine
