#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hlengine {

class Element;
struct ComplexSelector;

// What an element can be found by in a CandidateIndex: its tag, its id and its classes, read once.
struct ElementKeys {
  explicit ElementKeys(const Element& element);

  const void* tag;
  const std::u16string* id;
  // The words of its "class" attribute, split as the selector matcher splits them; a word written twice
  // is here twice.
  std::vector<std::u16string_view> classes;
};

// Places of candidates filed under the key of their selector's rightmost compound (its id, else one of its
// classes, else its tag), or as universal when it names none. A selector can only match an element that has
// its key, so an element need only try the places filed under its own keys and the universal ones. Kept as
// one sorted array: a cascade is made at every page load, for every property its sheets name.
class CandidateIndex {
 public:
  enum class KeyKind : uint8_t { kUniversal, kTag, kId, kClass };
  struct Entry {
    KeyKind kind;
    const void* tag;
    std::u16string_view text;  // the selector's own id or class: the sheets outlive the index
    uint32_t place;
  };
  using Places = std::span<const Entry>;

  // Each item's place is its position; selectorOf(item) gives its selector.
  template <typename Items, typename SelectorOf>
  CandidateIndex(const Items& items, SelectorOf selectorOf) {
    entries_.reserve(items.size());
    for (const auto& item : items) {
      entries_.push_back(EntryOf(selectorOf(item), static_cast<uint32_t>(entries_.size())));
    }
    Sort();
  }

  // Calls visit(Places) with each list, places ascending, the element's candidates can be in; a class the
  // element names twice gives its list twice.
  template <typename Visit>
  void ForEachList(const ElementKeys& keys, Visit&& visit) const {
    if (entries_.empty()) {
      return;
    }
    if (tagsBegin_ > 0) {
      visit(Places(entries_.data(), tagsBegin_));
    }
    if (idsBegin_ > tagsBegin_) {
      VisitRange(KeyKind::kTag, keys.tag, {}, visit);
    }
    if (keys.id && classesBegin_ > idsBegin_) {
      VisitRange(KeyKind::kId, nullptr, *keys.id, visit);
    }
    if (entries_.size() > classesBegin_) {
      for (const std::u16string_view name : keys.classes) {
        VisitRange(KeyKind::kClass, nullptr, name, visit);
      }
    }
  }

 private:
  static Entry EntryOf(const ComplexSelector& selector, uint32_t place);
  void Sort();
  Places Range(KeyKind kind, const void* tag, std::u16string_view text) const;
  size_t KindBegin(KeyKind kind) const;

  template <typename Visit>
  void VisitRange(KeyKind kind, const void* tag, std::u16string_view text, Visit& visit) const {
    if (const Places places = Range(kind, tag, text); !places.empty()) {
      visit(places);
    }
  }

  std::vector<Entry> entries_;
  // Where each kind of key starts in the sorted entries; the universal ones come first.
  size_t tagsBegin_ = 0;
  size_t idsBegin_ = 0;
  size_t classesBegin_ = 0;
};

}  // namespace hlengine
