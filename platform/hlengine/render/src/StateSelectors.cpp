/*
 * Turns engine state pseudo-classes in a style sheet's selectors into attribute selectors, in one
 * pass over the text. RewriteStateSelectors gathers text into a prelude until a "{" shows what it
 * was, and keeps a stack of open blocks to tell selectors from declarations. RewritePrelude then
 * replaces the states by the names StateAttributeName gives. Whoever sets the attributes must take
 * their names from the same function, or the selectors won't match.
 */
#include "StateSelectors.h"

#include <cstdio>
#include <vector>

#include "crt/CaseFold.h"
#include "hlengine/ElementState.h"

namespace hlrender {
namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Where a comment or a string that starts at i ends.
size_t SkipVerbatim(std::string_view css, size_t i) {
  // A comment or string left open runs to the end of the text, so the returned position is always
  // past i and the callers' loops move on.
  if (css.compare(i, 2, "/*") == 0) {
    const size_t end = css.find("*/", i + 2);
    return end == std::string_view::npos ? css.size() : end + 2;
  }
  const char quote = css[i];
  const size_t end = css.find(quote, i + 1);
  return end == std::string_view::npos ? css.size() : end + 1;
}

// A selector text with each ":state" made "[state-attribute]".
std::string RewritePrelude(std::string_view prelude) {
  std::string out;
  size_t i = 0;
  while (i < prelude.size()) {
    const char c = prelude[i];
    if (c == '"' || c == '\'' || prelude.compare(i, 2, "/*") == 0) {
      const size_t stop = SkipVerbatim(prelude, i);
      out.append(prelude.substr(i, stop - i));
      i = stop;
      continue;
    }
    // Neither colon of "::before" passes: the first has a colon after it, the second one before
    // it. Pseudo-elements are therefore copied as they stand.
    if (c == ':' && (i == 0 || prelude[i - 1] != ':') && (i + 1 < prelude.size() && prelude[i + 1] != ':')) {
      size_t end = i + 1;
      while (end < prelude.size() && IsNameChar(prelude[end])) {
        ++end;
      }
      const std::string name = crt::AsciiToLower(prelude.substr(i + 1, end - i - 1));
      // A zero bit means the name is no engine state. A name followed by "(" is a function and is
      // kept too.
      if (const uint32_t bit = hlengine::StateBitOfPseudoClass(name);
          bit && (end >= prelude.size() || prelude[end] != '(')) {
        out += '[' + StateAttributeName(bit) + ']';
        i = end;
        continue;
      }
    }
    // Only the colon is copied, not the whole name, so the scan goes on into the parentheses of
    // ":not(...)" and rewrites states found there.
    out += c;
    ++i;
  }
  return out;
}

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

bool IsAtRule(std::string_view prelude) { return Trimmed(prelude).starts_with('@'); }

// @media and @supports hold rules; other at-rules (@font-face, @page) hold declarations.
bool HoldsRules(std::string_view prelude) {
  // Nine characters are enough to hold "@supports", the longer of the two names.
  const std::string name = crt::AsciiToLower(Trimmed(prelude).substr(0, 9));
  return name.starts_with("@media") || name.starts_with("@supports");
}

}  // namespace

std::string StateAttributeName(uint32_t stateBit) {
  // The bit is written in hexadecimal: 0x20 gives "hlstate-20". Eight digits at most follow the
  // eight letters and signs, so 32 bytes suffice.
  char name[32];
  std::snprintf(name, sizeof name, "hlstate-%x", stateBit);
  return name;
}

std::string RewriteStateSelectors(std::string_view css) {
  std::string out;
  out.reserve(css.size() + css.size() / 8);
  // Each open block: true when it holds rules (an at-rule such as @media), false for declarations.
  std::vector<bool> blocks;
  std::string prelude;
  size_t i = 0;
  // Outside all blocks, and directly inside one that holds rules, text belongs to a prelude.
  auto inDeclarations = [&] { return !blocks.empty() && !blocks.back(); };
  while (i < css.size()) {
    const char c = css[i];
    if (css.compare(i, 2, "/*") == 0 || c == '"' || c == '\'') {
      const size_t end = SkipVerbatim(css, i);
      (inDeclarations() ? out : prelude).append(css.substr(i, end - i));
      i = end;
      continue;
    }
    if (inDeclarations()) {
      out += c;
      if (c == '}') {
        blocks.pop_back();
      }
      ++i;
      continue;
    }
    if (c == '{') {
      const bool atRule = IsAtRule(prelude);
      // An at-rule's own prelude stays as written, so the colon in "@page :first" is not taken for
      // a state.
      out += atRule ? prelude : RewritePrelude(prelude);
      out += c;
      // In "@media print{a{color:red}}" this pushes true for the outer block and false for the
      // inner one, so "a" is treated as a selector and "color:red" is copied.
      blocks.push_back(atRule && HoldsRules(prelude));
      prelude.clear();
    } else if (c == '}') {
      // This closes a block of rules, or is a stray brace with no block open. Text gathered since
      // the last rule is put out first to keep its place.
      out += prelude;
      prelude.clear();
      out += c;
      if (!blocks.empty()) {
        blocks.pop_back();
      }
    } else if (c == ';' && IsAtRule(prelude)) {
      // A statement such as "@import" ends without a block; left in the prelude, it would make the
      // next rule look like an at-rule and keep its states from being rewritten.
      out += prelude;
      out += c;
      prelude.clear();
    } else {
      prelude += c;
    }
    ++i;
  }
  // Text after the last rule, or a rule cut off before its "{", is passed on unchanged.
  out += prelude;
  return out;
}

}  // namespace hlrender
