/*
 * Scans a style sheet once, front to back, for the text before each "{" and gathers what that text
 * depends on. SelectorNeedsOf cuts out the segments and hands each to three plain text checks.
 * Their results add up over the whole sheet: a flag once set stays set, and attribute names
 * collect in a set.
 */
#include "SelectorNeeds.h"

#include "crt/CaseFold.h"

namespace hlrender {
namespace {

bool IsAttributeNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A "+" or "~" outside brackets and parentheses (where it belongs to an attribute value or an an+b).
bool CombinesSiblings(std::string_view selectors) {
  int depth = 0;
  for (const char c : selectors) {
    if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if ((c == '+' || c == '~') && depth == 0) {
      return true;
    }
  }
  return false;
}

bool ReadsPosition(std::string_view selectors) {
  for (const std::string_view pseudo : {":first-", ":last-", ":only-", ":nth-", ":empty"}) {
    if (selectors.find(pseudo) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// Names are stored in lower case with the spaces after the bracket skipped, so "[ Type=text]" adds
// "type". Whoever looks a name up must fold it the same way.
void NoteAttributes(std::string_view selectors, SelectorNeeds& needs) {
  for (size_t open = selectors.find('['); open != std::string_view::npos; open = selectors.find('[', open + 1)) {
    size_t begin = open + 1;
    while (begin < selectors.size() && selectors[begin] == ' ') {
      ++begin;
    }
    size_t end = begin;
    while (end < selectors.size() && IsAttributeNameChar(selectors[end])) {
      ++end;
    }
    needs.attributes.insert(crt::AsciiToLower(selectors.substr(begin, end - begin)));
  }
}

}  // namespace

SelectorNeeds SelectorNeedsOf(std::string_view css) {
  SelectorNeeds needs;
  size_t segment = 0;
  for (size_t i = 0; i < css.size(); ++i) {
    const char c = css[i];
    if (c == '}' || c == ';') {
      // Text up to here was a declaration or a statement without a block, so the next selector
      // starts afterwards: "a{x:y}b+c{" yields the segments "a" and "b+c".
      segment = i + 1;
    } else if (c == '{') {
      const std::string_view selectors = css.substr(segment, i - segment);
      needs.siblings = needs.siblings || CombinesSiblings(selectors);
      needs.positions = needs.positions || ReadsPosition(crt::AsciiToLower(selectors));
      NoteAttributes(selectors, needs);
      segment = i + 1;
    }
  }
  return needs;
}

}  // namespace hlrender
