/*
 * Turns style sheet text into rules, each a compiled selector list with its declarations. The
 * constructor strips comments first, so the scanners that follow need not know about them.
 * ReadRules moves position_ through the text and hands each construct to the at-rule or the
 * qualified-rule reader; both must leave position_ past what they consumed, or the loop would not
 * end. A matching @media block is read by a nested CssReader that appends to the same vector,
 * which keeps the rules in source order.
 */
#include "CssReader.h"

#include "crt/CaseFold.h"
#include "hlengine/Selector.h"

namespace hlengine {
namespace {

// Each level copies its block and recurses, so the depth is bounded; a deeper @media block is
// skipped whole.
constexpr size_t kMaxMediaNesting = 8;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits on the separator outside quotes and brackets.
std::vector<std::string_view> SplitOutside(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  char quote = 0;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      // Brackets shield separators, so the semicolon in url(a;b) does not end a declaration.
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == separator && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is added even when empty, so empty text gives one empty part. MediaMatches relies on
  // this to accept a bare @media.
  parts.push_back(text.substr(start));
  return parts;
}

// Lives outside the reader because each nested CssReader starts with fresh members.
thread_local size_t mediaNesting = 0;

}  // namespace

std::string StripCssComments(std::string_view text) {
  std::string stripped;
  stripped.reserve(text.size());
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == '\\' && i + 1 < text.size()) {
        stripped.push_back(text[i++]);
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t close = text.find("*/", i + 2);
      i = close == std::string_view::npos ? text.size() : close + 1;
      stripped.push_back(' ');
      continue;
    }
    stripped.push_back(text[i]);
  }
  return stripped;
}

std::vector<Declaration> ParseDeclarations(std::string_view text) {
  std::vector<Declaration> declarations;
  for (std::string_view part : SplitOutside(text, ';')) {
    // The first colon splits the part, so later ones, as in url(a:b), stay in the value.
    const size_t colon = part.find(':');
    if (colon == std::string_view::npos) {
      continue;
    }
    const std::string_view property = Trim(part.substr(0, colon));
    std::string_view value = Trim(part.substr(colon + 1));
    bool important = false;
    // For "red !important" the last ! is at 4, the word after it matches, and the value becomes
    // red. After any other word the text stays in the value.
    if (const size_t bang = value.rfind('!');
        bang != std::string_view::npos && crt::AsciiToLower(Trim(value.substr(bang + 1))) == "important") {
      important = true;
      value = Trim(value.substr(0, bang));
    }
    if (property.empty() || value.empty()) {
      continue;
    }
    declarations.push_back({crt::AsciiToLower(property), std::string(value), important});
  }
  return declarations;
}

// The text is copied, but mediaType_ stays a view, so the caller's string must outlive the reader.
CssReader::CssReader(std::string_view text, std::string_view mediaType)
    : text_(StripCssComments(text)), mediaType_(mediaType), end_(text_.size()) {}

void CssReader::ReadRules(std::vector<StyleRule>& rules) {
  while (true) {
    SkipBlanks();
    // An unclosed block leaves position_ at end_ + 1, hence the test for at or past the end.
    if (position_ >= end_) {
      return;
    }
    if (text_[position_] == '@') {
      ReadAtRule(rules);
    } else {
      ReadQualifiedRule(rules);
    }
  }
}

void CssReader::ReadAtRule(std::vector<StyleRule>& rules) {
  const size_t brace = FindOutsideQuotes('{', position_);
  const size_t semicolon = FindOutsideQuotes(';', position_);
  // A statement such as @import ends at a semicolon before any brace and is dropped. Both searches
  // give end_ when they find nothing.
  if (semicolon < brace) {
    position_ = semicolon + 1;
    return;
  }
  if (brace >= end_) {
    position_ = end_;
    return;
  }
  const std::string prelude = crt::AsciiToLower(Trim(std::string_view(text_).substr(position_, brace - position_)));
  const size_t close = BlockEnd(brace);
  if (prelude.rfind("@media", 0) == 0 && MediaMatches(std::string_view(prelude).substr(6)) &&
      mediaNesting < kMaxMediaNesting) {
    ++mediaNesting;
    CssReader inner(std::string_view(text_).substr(brace + 1, close - brace - 1), mediaType_);
    inner.ReadRules(rules);
    --mediaNesting;
  }
  position_ = close + 1;
}

void CssReader::ReadQualifiedRule(std::vector<StyleRule>& rules) {
  const size_t brace = FindOutsideQuotes('{', position_);
  if (brace >= end_) {
    position_ = end_;
    return;
  }
  const size_t close = BlockEnd(brace);
  const std::string_view selector = Trim(std::string_view(text_).substr(position_, brace - position_));
  const std::string_view body = std::string_view(text_).substr(brace + 1, close - brace - 1);
  // Moves on before the selector is judged, so an invalid one costs its own block and nothing
  // after it.
  position_ = close + 1;
  auto selectors = SelectorList::Compile(selector);
  if (!selectors->IsValid()) {
    return;
  }
  rules.push_back({std::move(selectors), ParseDeclarations(body)});
}

bool CssReader::MediaMatches(std::string_view mediaList) const {
  for (std::string_view medium : SplitOutside(mediaList, ',')) {
    medium = Trim(medium);
    if (medium.empty() || medium == "all" || medium == crt::AsciiToLower(mediaType_)) {
      return true;
    }
  }
  return false;
}

size_t CssReader::FindOutsideQuotes(char wanted, size_t from) const {
  char quote = 0;
  for (size_t i = from; i < end_; ++i) {
    const char c = text_[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == wanted) {
      return i;
    }
  }
  return end_;
}

// The position of the brace closing the block opened at open, or the end of the text.
size_t CssReader::BlockEnd(size_t open) const {
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < end_; ++i) {
    const char c = text_[i];
    if (quote) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return end_;
}

void CssReader::SkipBlanks() {
  while (position_ < end_ && IsBlank(text_[position_])) {
    ++position_;
  }
}

}  // namespace hlengine
