/*
 * Tests elements against parsed selectors and keeps the parsed lists for reuse. Compile looks the
 * text up in one cache for the process, which calls Parse on a miss. A list matches when one of
 * its alternatives does, and an alternative is matched from right to left: its last compound must
 * fit the element itself, the earlier ones its ancestors or preceding siblings. The cache's mutex
 * covers lookup and parsing; matching doesn't take it.
 */
#include "hlengine/Selector.h"

#include <mutex>
#include <unordered_map>

#include "SelectorParser.h"
#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/Element.h"
#include "hlengine/ElementState.h"

namespace hlengine {
namespace {

constexpr size_t kCacheLimit = 4096;

bool SameText(std::u16string_view left, std::u16string_view right, bool ignoreCase) {
  return ignoreCase ? crt::EqualsIgnoreAsciiCase(left, right) : left == right;
}

bool ContainsWord(std::u16string_view list, std::u16string_view word, bool ignoreCase) {
  return !word.empty() &&
         ForEachListWord(list, [&](std::u16string_view each) { return SameText(each, word, ignoreCase); });
}

bool MatchesAttribute(const AttributeCondition& condition, const Element& element) {
  const std::u16string* found = element.FindAttribute(condition.name);
  if (!found) {
    return false;
  }
  const std::u16string_view value = *found;
  const std::u16string_view wanted = condition.value;
  const bool fold = condition.ignoreCase;
  using Op = AttributeCondition::Op;
  switch (condition.op) {
    case Op::kExists:
      return true;
    case Op::kEquals:
      return SameText(value, wanted, fold);
    case Op::kIncludes:
      return ContainsWord(value, wanted, fold);
    case Op::kDashMatch:
      // The character right after the prefix must be a dash: a wanted "en" accepts "en" and
      // "en-US" but not "english".
      return SameText(value, wanted, fold) || (value.size() > wanted.size() && value[wanted.size()] == u'-' &&
                                               SameText(value.substr(0, wanted.size()), wanted, fold));
    case Op::kPrefix:
      // An empty wanted value would be a prefix of any text, so it is ruled out here, as it is for
      // suffix and contains.
      return !wanted.empty() && value.size() >= wanted.size() && SameText(value.substr(0, wanted.size()), wanted, fold);
    case Op::kSuffix:
      return !wanted.empty() && value.size() >= wanted.size() &&
             SameText(value.substr(value.size() - wanted.size()), wanted, fold);
    case Op::kContains:
      if (wanted.empty() || value.size() < wanted.size()) {
        return false;
      }
      for (size_t i = 0; i + wanted.size() <= value.size(); ++i) {
        if (SameText(value.substr(i, wanted.size()), wanted, fold)) {
          return true;
        }
      }
      return false;
  }
  return false;
}

// Tells whether position equals step * n + offset for some n of 0 or more. For 2n+1, position 5
// has distance 4 and quotient 2, so it matches; for -n+3 it has distance 2 and quotient -2, so it
// doesn't.
bool MatchesPosition(int step, int offset, long position) {
  if (step == 0) {
    return position == offset;
  }
  const long distance = position - offset;
  return distance % step == 0 && distance / step >= 0;
}

bool MatchesPseudo(const PseudoCondition& pseudo, const Element& element) {
  using Kind = PseudoCondition::Kind;
  const Element* parent = element.Parent();
  // An element without a parent counts as the only child at position 1, so the child tests need no
  // special case for it.
  const long siblings = parent ? static_cast<long>(parent->ChildCount()) : 1;
  const long position = parent ? static_cast<long>(element.Index()) + 1 : 1;
  switch (pseudo.kind) {
    case Kind::kState:
      // Focusability is asked of IsFocusable instead of being read from the element's state bits.
      return pseudo.stateBit == kStateFocusable ? IsFocusable(element) : (element.State() & pseudo.stateBit) != 0;
    case Kind::kFirstChild:
      return position == 1;
    case Kind::kLastChild:
      return position == siblings;
    case Kind::kOnlyChild:
      return siblings == 1;
    case Kind::kNthChild:
      return MatchesPosition(pseudo.step, pseudo.offset, position);
    case Kind::kNthLastChild:
      // Counts from the end: with 5 siblings, position 4 becomes 2.
      return MatchesPosition(pseudo.step, pseudo.offset, siblings - position + 1);
    case Kind::kRoot:
      return parent == nullptr;
    case Kind::kEmpty:
      return element.Nodes().empty();
    case Kind::kNot:
      return !pseudo.negated->Matches(element);
  }
  return false;
}

bool MatchesCompound(const CompoundSelector& compound, const Element& element) {
  // An empty tag accepts any element; the parser leaves it so for "*" and for compounds such as
  // ".x".
  if (!compound.tag.IsEmpty() && !(compound.tag == element.Tag())) {
    return false;
  }
  for (const AttributeCondition& condition : compound.attributes) {
    if (!MatchesAttribute(condition, element)) {
      return false;
    }
  }
  for (const PseudoCondition& pseudo : compound.pseudos) {
    if (!MatchesPseudo(pseudo, element)) {
      return false;
    }
  }
  return true;
}

// Checks compounds[index] against element, then lets combinators[index - 1] say where
// compounds[index - 1] has to be found. For "ul > li" it starts with "li" on the element and goes
// on with "ul" on the parent.
bool MatchesFrom(const ComplexSelector& selector, size_t index, const Element& element) {
  if (!MatchesCompound(selector.compounds[index], element)) {
    return false;
  }
  if (index == 0) {
    return true;
  }
  switch (selector.combinators[index - 1]) {
    case Combinator::kChild:
      return element.Parent() && MatchesFrom(selector, index - 1, *element.Parent());
    case Combinator::kDescendant:
      // The nearest fitting ancestor may not be enough. For "a > b c" the closest b might lack an
      // a as parent while one further out has it, so the search goes on after a failure.
      for (const Element* ancestor = element.Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (MatchesFrom(selector, index - 1, *ancestor)) {
          return true;
        }
      }
      return false;
    case Combinator::kAdjacent: {
      const Element* previous = element.PreviousSibling();
      return previous && MatchesFrom(selector, index - 1, *previous);
    }
    case Combinator::kSibling:
      for (const Element* previous = element.PreviousSibling(); previous; previous = previous->PreviousSibling()) {
        if (MatchesFrom(selector, index - 1, *previous)) {
          return true;
        }
      }
      return false;
  }
  return false;
}

class SelectorCache {
 public:
  std::shared_ptr<const SelectorList> Get(std::u16string_view text) {
    std::lock_guard lock(mutex_);
    if (auto found = lists_.find(std::u16string(text)); found != lists_.end()) {
      return found->second;
    }
    // A full cache is emptied at once. Lists already handed out live on through the callers'
    // shared pointers.
    if (lists_.size() >= kCacheLimit) {
      lists_.clear();
    }
    // Runs under the mutex, which isn't recursive, so parsing must not call Compile. Invalid lists
    // are stored too, which saves parsing the same bad text again.
    auto list = SelectorList::Parse(text);
    lists_.emplace(std::u16string(text), list);
    return list;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::u16string, std::shared_ptr<const SelectorList>> lists_;
};

}  // namespace

std::shared_ptr<const SelectorList> SelectorList::Compile(std::u16string_view text) {
  static SelectorCache cache;
  return cache.Get(text);
}

std::shared_ptr<const SelectorList> SelectorList::Compile(std::string_view utf8Text) {
  return Compile(crt::Utf8ToUtf16(utf8Text));
}

std::shared_ptr<const SelectorList> SelectorList::Parse(std::u16string_view text) {
  return std::make_shared<const SelectorList>(SelectorParser(text).Parse());
}

std::u16string QuoteSelectorValue(std::u16string_view text) {
  std::u16string quoted = u"\"";
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') {
      quoted += u'\\';
    }
    if (c == u'\n' || c == u'\r' || c == u'\f') {
      // Line breaks are written as hex escapes. The blank after the digit ends the escape, so a
      // following "b" isn't read as another digit; ReadEscape consumes that blank.
      quoted += c == u'\n' ? u"\\a " : c == u'\r' ? u"\\d " : u"\\c ";
      continue;
    }
    quoted += c;
  }
  return quoted + u"\"";
}

bool SelectorList::Matches(const Element& element) const {
  for (const ComplexSelector& alternative : alternatives_) {
    if (Matches(alternative, element)) {
      return true;
    }
  }
  return false;
}

bool SelectorList::Matches(const ComplexSelector& selector, const Element& element) {
  // Needs at least one compound, or the index would wrap around; ParseComplex adds one before it
  // can succeed.
  return MatchesFrom(selector, selector.compounds.size() - 1, element);
}

}  // namespace hlengine
