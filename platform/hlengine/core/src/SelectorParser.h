#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "hlengine/Selector.h"

namespace hlengine {

// Reads a selector list; any fault makes the whole list invalid.
class SelectorParser {
 public:
  explicit SelectorParser(std::u16string_view text) : text_(text) {}
  SelectorList Parse();

 private:
  bool ParseComplex(ComplexSelector& selector);
  bool ParseCompound(CompoundSelector& compound, uint32_t& specificity);
  bool ParseAttribute(CompoundSelector& compound);
  bool ParsePseudo(CompoundSelector& compound, uint32_t& specificity);
  bool ParseNth(std::u16string_view argument, PseudoCondition& pseudo) const;
  std::optional<std::u16string_view> ReadParenthesised();
  std::optional<std::u16string> ReadIdentifier();
  std::optional<std::u16string> ReadString();
  char16_t ReadEscape();
  void SkipBlanks();
  bool AtEnd() const { return position_ >= text_.size(); }
  char16_t Peek(size_t ahead = 0) const { return position_ + ahead < text_.size() ? text_[position_ + ahead] : 0; }

  std::u16string_view text_;
  size_t position_ = 0;
};

bool IsSelectorBlank(char16_t c);

// The words of a blank-separated list, as a class attribute or a "~=" match reads it, in order, until visit
// returns true; whether it did.
template <typename Visit>
bool ForEachListWord(std::u16string_view list, Visit&& visit) {
  size_t position = 0;
  while (position < list.size()) {
    while (position < list.size() && IsSelectorBlank(list[position])) {
      ++position;
    }
    size_t end = position;
    while (end < list.size() && !IsSelectorBlank(list[end])) {
      ++end;
    }
    if (end > position && visit(list.substr(position, end - position))) {
      return true;
    }
    position = end;
  }
  return false;
}

}  // namespace hlengine
