/*
 * Turns selector text into a SelectorList by recursive descent with a single position in the text.
 * Parse splits at commas, ParseComplex links compounds by combinators, and ParseCompound gathers
 * tag, attribute and pseudo conditions while adding up the specificity. A failure in a reader is
 * passed straight up and makes the whole list invalid, so position_ isn't restored. The argument
 * of "not" gets a parser of its own.
 */
#include "SelectorParser.h"

#include <algorithm>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/ElementState.h"

namespace hlengine {
namespace {

// The weights pack three counts into one comparable number: "#a .b c" gives 0x10101. A field holds
// up to 255 before it spills into the next higher one.
constexpr uint32_t kIdWeight = 0x10000;
constexpr uint32_t kClassWeight = 0x100;
constexpr uint32_t kTagWeight = 0x1;
constexpr size_t kMaxNesting = 32;

bool IsIdentifierChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
         c >= 0x80;
}

bool IsHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Expects a character that passed IsHexDigit. Digits sort before letters, so the one comparison
// separates them.
unsigned HexValue(char16_t c) {
  if (c <= u'9') {
    return c - u'0';
  }
  return crt::AsciiToLower(c) - u'a' + 10;
}

Name InternWide(std::u16string_view name) { return Name::Intern(crt::Utf16ToUtf8(name)); }

// Prepares text for comparison with ASCII keywords. Other characters turn into '?', which occurs
// in none of the keywords compared here, so they can't produce a false match.
std::string NarrowAscii(std::u16string_view text) {
  std::string narrow;
  for (char16_t c : text) {
    narrow.push_back(c < 0x80 ? static_cast<char>(crt::AsciiToLower(c)) : '?');
  }
  return narrow;
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsSelectorBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSelectorBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Counts open "not" arguments across parser objects, since an inner parser knows nothing of the
// outer one. Being per thread, it needs no lock.
thread_local size_t nesting = 0;

}  // namespace

bool IsSelectorBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

SelectorList SelectorParser::Parse() {
  std::vector<ComplexSelector> alternatives;
  SkipBlanks();
  while (true) {
    ComplexSelector selector;
    if (!ParseComplex(selector)) {
      return SelectorList({}, false);
    }
    alternatives.push_back(std::move(selector));
    SkipBlanks();
    if (AtEnd()) {
      break;
    }
    if (Peek() != u',') {
      return SelectorList({}, false);
    }
    // Another selector has to follow the comma: for "a," ParseCompound then finds nothing and the
    // list is invalid.
    ++position_;
    SkipBlanks();
  }
  return SelectorList(std::move(alternatives), true);
}

bool SelectorParser::ParseComplex(ComplexSelector& selector) {
  // A turn adds one compound, and one combinator if another turn follows. On success compounds is
  // therefore one longer than combinators, which MatchesFrom relies on.
  while (true) {
    CompoundSelector compound;
    if (!ParseCompound(compound, selector.specificity)) {
      return false;
    }
    selector.compounds.push_back(std::move(compound));
    // Blanks count as a combinator only when no other one follows. "a > b" gives kChild, "a b"
    // gives kDescendant, and the blank in "a , b" means nothing.
    const size_t before = position_;
    SkipBlanks();
    const char16_t next = Peek();
    if (AtEnd() || next == u',') {
      return true;
    }
    if (next == u'>' || next == u'+' || next == u'~') {
      selector.combinators.push_back(next == u'>'   ? Combinator::kChild
                                     : next == u'+' ? Combinator::kAdjacent
                                                    : Combinator::kSibling);
      ++position_;
      SkipBlanks();
    } else if (position_ > before) {
      selector.combinators.push_back(Combinator::kDescendant);
    } else {
      // Reached when a compound is followed directly by something that can't continue it, as in
      // "a*".
      return false;
    }
  }
}

bool SelectorParser::ParseCompound(CompoundSelector& compound, uint32_t& specificity) {
  bool any = false;
  // The star leaves the tag empty and adds no specificity, yet it makes the compound count as
  // present.
  if (Peek() == u'*') {
    ++position_;
    any = true;
  } else if (IsIdentifierChar(Peek()) || Peek() == u'\\') {
    auto tag = ReadIdentifier();
    if (!tag) {
      return false;
    }
    compound.tag = InternWide(*tag);
    specificity += kTagWeight;
    any = true;
  }
  while (!AtEnd()) {
    const char16_t c = Peek();
    if (c == u'#' || c == u'.') {
      ++position_;
      auto value = ReadIdentifier();
      if (!value) {
        return false;
      }
      // Interned on first use and then shared by later parses.
      static const Name kId = Name::Intern("id");
      static const Name kClass = Name::Intern("class");
      // "#x" and ".x" are stored as conditions on the id and class attributes, like [id="x"] and
      // [class~="x"], so matching needs no separate path. Only the weight of "#x" differs from the
      // attribute form.
      compound.attributes.push_back({c == u'#' ? kId : kClass,
                                     c == u'#' ? AttributeCondition::Op::kEquals : AttributeCondition::Op::kIncludes,
                                     std::move(*value), false});
      specificity += c == u'#' ? kIdWeight : kClassWeight;
    } else if (c == u'[') {
      ++position_;
      if (!ParseAttribute(compound)) {
        return false;
      }
      specificity += kClassWeight;
    } else if (c == u':') {
      ++position_;
      if (!ParsePseudo(compound, specificity)) {
        return false;
      }
    } else {
      break;
    }
    any = true;
  }
  return any;
}

bool SelectorParser::ParseAttribute(CompoundSelector& compound) {
  SkipBlanks();
  auto name = ReadIdentifier();
  if (!name) {
    return false;
  }
  AttributeCondition condition;
  condition.name = InternWide(*name);
  SkipBlanks();
  using Op = AttributeCondition::Op;
  const char16_t c = Peek();
  if (c == u']') {
    ++position_;
    compound.attributes.push_back(std::move(condition));
    return true;
  }
  if (c == u'=') {
    condition.op = Op::kEquals;
    ++position_;
  } else if (Peek(1) == u'=' && (c == u'~' || c == u'|' || c == u'^' || c == u'$' || c == u'*')) {
    condition.op = c == u'~'   ? Op::kIncludes
                   : c == u'|' ? Op::kDashMatch
                   : c == u'^' ? Op::kPrefix
                   : c == u'$' ? Op::kSuffix
                               : Op::kContains;
    position_ += 2;
  } else {
    return false;
  }
  SkipBlanks();
  // An unquoted value must be an identifier and ends at the first character that can't belong to
  // one.
  auto value = Peek() == u'"' || Peek() == u'\'' ? ReadString() : ReadIdentifier();
  if (!value) {
    return false;
  }
  condition.value = std::move(*value);
  SkipBlanks();
  // An optional letter after the value sets case handling. An unquoted value needs a blank before
  // it, because in [a=bi] the identifier takes in the "i".
  if (Peek() == u'i' || Peek() == u'I' || Peek() == u's' || Peek() == u'S') {
    condition.ignoreCase = crt::AsciiToLower(Peek()) == u'i';
    ++position_;
    SkipBlanks();
  }
  if (Peek() != u']') {
    return false;
  }
  ++position_;
  compound.attributes.push_back(std::move(condition));
  return true;
}

bool SelectorParser::ParsePseudo(CompoundSelector& compound, uint32_t& specificity) {
  auto name = ReadIdentifier();
  if (!name) {
    return false;
  }
  const std::string lower = NarrowAscii(*name);
  using Kind = PseudoCondition::Kind;
  PseudoCondition pseudo;
  if (Peek() == u'(') {
    auto argument = ReadParenthesised();
    if (!argument) {
      return false;
    }
    if (lower == "not") {
      // Each level recurses through Parse again, so the limit bounds stack use.
      if (nesting >= kMaxNesting) {
        return false;
      }
      // Nothing returns between the increment and the decrement, so a failed inner parse leaves
      // the count balanced too.
      ++nesting;
      SelectorParser inner(*argument);
      auto list = std::make_shared<SelectorList>(inner.Parse());
      --nesting;
      if (!list->IsValid()) {
        return false;
      }
      // "not" has no weight of its own and takes that of its strongest alternative: ":not(#a, .b)"
      // adds 0x10000.
      uint32_t strongest = 0;
      for (const auto& alternative : list->Alternatives()) {
        strongest = std::max(strongest, alternative.specificity);
      }
      specificity += strongest;
      pseudo.kind = Kind::kNot;
      pseudo.negated = std::move(list);
    } else if (lower == "nth-child" || lower == "nth-last-child") {
      pseudo.kind = lower == "nth-child" ? Kind::kNthChild : Kind::kNthLastChild;
      if (!ParseNth(Trim(*argument), pseudo)) {
        return false;
      }
      specificity += kClassWeight;
    } else {
      return false;
    }
  } else {
    // Added before the name is known to be valid, which does no harm since a failure discards the
    // whole list.
    specificity += kClassWeight;
    if (lower == "first-child") {
      pseudo.kind = Kind::kFirstChild;
    } else if (lower == "last-child") {
      pseudo.kind = Kind::kLastChild;
    } else if (lower == "only-child") {
      pseudo.kind = Kind::kOnlyChild;
    } else if (lower == "root") {
      pseudo.kind = Kind::kRoot;
    } else if (lower == "empty") {
      pseudo.kind = Kind::kEmpty;
    } else if (uint32_t bit = StateBitOfPseudoClass(lower)) {
      pseudo.stateBit = bit;
    } else {
      return false;
    }
  }
  compound.pseudos.push_back(std::move(pseudo));
  return true;
}

// Reads "odd", "even", a plain number or the form with "n" into step and offset. Expects an
// argument already trimmed at both ends, since blanks are skipped only around the sign after the
// "n".
bool SelectorParser::ParseNth(std::u16string_view argument, PseudoCondition& pseudo) const {
  const std::string text = NarrowAscii(argument);
  if (text == "odd") {
    pseudo.step = 2;
    pseudo.offset = 1;
    return true;
  }
  if (text == "even") {
    pseudo.step = 2;
    pseudo.offset = 0;
    return true;
  }
  size_t i = 0;
  auto readSign = [&](int& sign) {
    sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      sign = text[i++] == '-' ? -1 : 1;
    }
  };
  auto readNumber = [&](int& number) {
    const size_t start = i;
    number = 0;
    // Stops once the number has reached 100000, so it stays below a million and can't overflow. A
    // digit left over makes the later checks fail.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 100000) {
      number = number * 10 + (text[i++] - '0');
    }
    return i > start;
  };
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') {
      ++i;
    }
  };
  int sign = 1;
  int number = 0;
  readSign(sign);
  const bool hasNumber = readNumber(number);
  if (i < text.size() && text[i] == 'n') {
    ++i;
    // A missing number counts as 1: "-n+3" gives step -1 and offset 3, and "2n - 1" gives step 2
    // and offset -1.
    pseudo.step = sign * (hasNumber ? number : 1);
    skipBlanks();
    if (i == text.size()) {
      return true;
    }
    if (text[i] != '+' && text[i] != '-') {
      return false;
    }
    readSign(sign);
    skipBlanks();
    if (!readNumber(number)) {
      return false;
    }
    pseudo.offset = sign * number;
    return i == text.size();
  }
  if (!hasNumber || i != text.size()) {
    return false;
  }
  // With step 0, MatchesPosition compares the position with the offset directly.
  pseudo.step = 0;
  pseudo.offset = sign * number;
  return true;
}

// Starts on the opening parenthesis and ends just past its partner. Brackets inside quotes or
// after a backslash don't count, so the argument of ":not([a=")"])" is [a=")"]. The result is a
// view into the parser's text and not a copy.
std::optional<std::u16string_view> SelectorParser::ReadParenthesised() {
  ++position_;
  const size_t start = position_;
  int depth = 1;
  char16_t quote = 0;
  while (!AtEnd()) {
    const char16_t c = text_[position_++];
    if (quote) {
      if (c == u'\\') {
        // This may step past the end of the text, which AtEnd allows for, and the argument then
        // counts as unclosed.
        ++position_;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'\\') {
      ++position_;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')' && --depth == 0) {
      return text_.substr(start, position_ - 1 - start);
    }
  }
  return std::nullopt;
}

std::optional<std::u16string> SelectorParser::ReadIdentifier() {
  std::u16string identifier;
  while (!AtEnd()) {
    const char16_t c = Peek();
    if (c == u'\\') {
      ++position_;
      // ReadEscape reads a character without checking, so its callers make sure that one is left.
      if (AtEnd()) {
        return std::nullopt;
      }
      identifier.push_back(ReadEscape());
    } else if (IsIdentifierChar(c)) {
      identifier.push_back(c);
      ++position_;
    } else {
      break;
    }
  }
  if (identifier.empty()) {
    return std::nullopt;
  }
  return identifier;
}

std::optional<std::u16string> SelectorParser::ReadString() {
  const char16_t quote = text_[position_++];
  std::u16string value;
  while (!AtEnd()) {
    const char16_t c = text_[position_++];
    if (c == quote) {
      return value;
    }
    if (c == u'\\') {
      if (AtEnd()) {
        return std::nullopt;
      }
      // A backslash before a newline continues the string on the next line, and neither character
      // enters the value.
      if (Peek() == u'\n') {
        ++position_;
        continue;
      }
      value.push_back(ReadEscape());
    } else {
      value.push_back(c);
    }
  }
  return std::nullopt;
}

// After a backslash: up to six hex digits and one blank give a code unit, anything else stands for itself.
char16_t SelectorParser::ReadEscape() {
  if (!IsHexDigit(Peek())) {
    return text_[position_++];
  }
  unsigned value = 0;
  // Six digits give at most 0xFFFFFF, which fits. For "\41 b" the value is 0x41, the blank is
  // swallowed and "b" remains as ordinary text.
  for (int digits = 0; digits < 6 && IsHexDigit(Peek()); ++digits) {
    value = value * 16 + HexValue(text_[position_++]);
  }
  if (IsSelectorBlank(Peek())) {
    ++position_;
  }
  // Zero and values too large for one code unit become the replacement character.
  return value == 0 || value > 0xFFFF ? char16_t{0xFFFD} : static_cast<char16_t>(value);
}

void SelectorParser::SkipBlanks() {
  while (!AtEnd() && IsSelectorBlank(Peek())) {
    ++position_;
  }
}

}  // namespace hlengine
