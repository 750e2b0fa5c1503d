/*
 * Sorts selectors into an array by what their rightmost compound demands of an element, so that a
 * cascade tries few of them per element. EntryOf picks one key per selector, Sort orders the
 * entries and records where each kind starts, and Range then finds the entries equal to one of an
 * element's keys by binary search. ElementKeys reads those keys from the element in the same form,
 * so both sides compare directly.
 */
#include "CandidateIndex.h"

#include <algorithm>
#include <functional>

#include "SelectorParser.h"
#include "hlengine/Element.h"
#include "hlengine/Name.h"
#include "hlengine/Selector.h"

namespace hlengine {
namespace {

Name IdName() {
  static const Name kId = Name::Intern("id");
  return kId;
}

Name ClassName() {
  static const Name kClass = Name::Intern("class");
  return kClass;
}

bool KeyBefore(const CandidateIndex::Entry& left, const CandidateIndex::Entry& right) {
  if (left.kind != right.kind) {
    return left.kind < right.kind;
  }
  if (left.tag != right.tag) {
    // std::less gives unrelated pointers a total order, which the built-in < does not promise.
    return std::less<const void*>{}(left.tag, right.tag);
  }
  return left.text < right.text;
}

bool KeyThenPlaceBefore(const CandidateIndex::Entry& left, const CandidateIndex::Entry& right) {
  // std::sort is not stable, so equal keys need the place as tie-break to keep each list
  // ascending.
  return KeyBefore(left, right) || (!KeyBefore(right, left) && left.place < right.place);
}

}  // namespace

CandidateIndex::Entry CandidateIndex::EntryOf(const ComplexSelector& selector, uint32_t place) {
  using Kind = KeyKind;
  // Needs at least one compound. For "ul li.a.b" the subject is li.a.b, filed under class a alone.
  const CompoundSelector& subject = selector.compounds.back();
  const AttributeCondition* classCondition = nullptr;
  // Only conditions the element's own keys decide: ids and classes compare case-sensitively unless the
  // selector asks otherwise, and such a selector is filed by its tag or as universal.
  for (const AttributeCondition& condition : subject.attributes) {
    if (condition.ignoreCase) {
      continue;
    }
    if (condition.op == AttributeCondition::Op::kEquals && condition.name == IdName()) {
      // Returns at once, so an id wins even over a class seen earlier.
      return {Kind::kId, nullptr, condition.value, place};
    }
    if (!classCondition && condition.op == AttributeCondition::Op::kIncludes && condition.name == ClassName()) {
      classCondition = &condition;
    }
  }
  if (classCondition) {
    return {Kind::kClass, nullptr, classCondition->value, place};
  }
  if (!subject.tag.IsEmpty()) {
    return {Kind::kTag, subject.tag.Identity(), {}, place};
  }
  return {Kind::kUniversal, nullptr, {}, place};
}

// The id points into the element's own attributes, so the keys hold only while those stay
// unchanged.
ElementKeys::ElementKeys(const Element& element) : tag(element.Tag().Identity()), id(element.FindAttribute(IdName())) {
  const std::u16string* classList = element.FindAttribute(ClassName());
  if (!classList) {
    return;
  }
  ForEachListWord(*classList, [this](std::u16string_view word) {
    classes.push_back(word);
    return false;
  });
}

void CandidateIndex::Sort() {
  std::sort(entries_.begin(), entries_.end(), KeyThenPlaceBefore);
  // With 2 universal, 3 tag, no id and 1 class entries, the starts are 2, 5 and 5.
  tagsBegin_ = KindBegin(KeyKind::kTag);
  idsBegin_ = KindBegin(KeyKind::kId);
  classesBegin_ = KindBegin(KeyKind::kClass);
}

size_t CandidateIndex::KindBegin(KeyKind kind) const {
  return static_cast<size_t>(
      std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.kind < kind; }) -
      entries_.begin());
}

CandidateIndex::Places CandidateIndex::Range(KeyKind kind, const void* tag, std::u16string_view text) const {
  // KeyBefore ignores the place, so the 0 here has no effect.
  const Entry key{kind, tag, text, 0};
  const size_t begin = kind == KeyKind::kTag ? tagsBegin_ : kind == KeyKind::kId ? idsBegin_ : classesBegin_;
  const size_t end = kind == KeyKind::kTag ? idsBegin_ : kind == KeyKind::kId ? classesBegin_ : entries_.size();
  const auto [first, last] = std::equal_range(entries_.begin() + static_cast<std::ptrdiff_t>(begin),
                                              entries_.begin() + static_cast<std::ptrdiff_t>(end), key, KeyBefore);
  return Places(first, last);
}

}  // namespace hlengine
