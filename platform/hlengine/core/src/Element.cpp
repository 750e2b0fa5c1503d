#include "hlengine/Element.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "crt/CaseFold.h"
#include "hlengine/Document.h"
#include "hlengine/ElementRef.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

class UidRegistry {
 public:
  uint32_t Register(Element* element) {
    std::lock_guard lock(mutex_);
    const uint32_t uid = ++last_;
    elements_.emplace(uid, element);
    return uid;
  }
  void Unregister(uint32_t uid) {
    std::lock_guard lock(mutex_);
    elements_.erase(uid);
  }
  Element* Find(uint32_t uid) {
    std::lock_guard lock(mutex_);
    const auto found = elements_.find(uid);
    return found == elements_.end() ? nullptr : found->second;
  }

 private:
  std::mutex mutex_;
  uint32_t last_ = 0;
  std::unordered_map<uint32_t, Element*> elements_;
};

UidRegistry& Uids() {
  static UidRegistry registry;
  return registry;
}

const StyleResolver& MasterOnlyResolver() {
  thread_local std::unique_ptr<StyleResolver> resolver;
  thread_local uint64_t version = 0;
  if (!resolver || version != MasterStyles::Version()) {
    version = MasterStyles::Version();
    resolver = std::make_unique<StyleResolver>(MasterStyles::Sheets());
  }
  return *resolver;
}

// Merge sort by hand: the comparator comes from the host and need not be a strict weak order.
void MergeSort(std::vector<Element*>& items, const std::function<int(Element&, Element&)>& compare) {
  std::vector<Element*> buffer(items.size());
  for (size_t width = 1; width < items.size(); width *= 2) {
    for (size_t left = 0; left < items.size(); left += 2 * width) {
      const size_t middle = std::min(left + width, items.size());
      const size_t right = std::min(left + 2 * width, items.size());
      size_t i = left, j = middle, out = left;
      while (i < middle && j < right) {
        buffer[out++] = compare(*items[j], *items[i]) < 0 ? items[j++] : items[i++];
      }
      while (i < middle) {
        buffer[out++] = items[i++];
      }
      while (j < right) {
        buffer[out++] = items[j++];
      }
    }
    items.swap(buffer);
  }
}

// Most elements keep a few children and attributes; growing those one place at a time leaves no spare
// places in them, and longer lists grow the usual way until the parser trims them.
template <typename T>
void AppendSnugly(std::vector<T>& items, T item) {
  constexpr size_t kGrownOneByOne = 4;
  if (items.size() == items.capacity() && items.size() < kGrownOneByOne) {
    items.reserve(items.size() + 1);
  }
  items.push_back(std::move(item));
}

template <typename T>
void Trim(std::vector<T>& items) {
  if (items.capacity() != items.size()) {
    items.shrink_to_fit();
  }
}

}  // namespace

Element* Element::Create(Name tag) { return new Element(tag); }

Element* Element::Clone() const {
  Element* copy = Create(tag_);
  copy->attributes_ = attributes_;
  for (const Node* node : nodes_) {
    if (node->IsElement()) {
      copy->AppendParsed(static_cast<const Element*>(node)->Clone());
    } else {
      copy->AppendParsed(new Text(static_cast<const Text*>(node)->Value()));
    }
  }
  return copy;
}

Element::~Element() {
  if (uid_) {
    Uids().Unregister(uid_);
  }
  for (Node* node : nodes_) {
    if (node->IsElement() && static_cast<Element*>(node)->handles_ > 0) {
      Element* survivor = static_cast<Element*>(node);
      survivor->parent_ = nullptr;
      survivor->MarkDeleted();
    } else {
      delete node;
    }
  }
}

void Element::Unuse() {
  if (handles_ > 0) {
    --handles_;
  }
  DisposeIfUnused();
}

void Element::DisposeIfUnused() {
  if (handles_ == 0 && !Parent() && !HeldByDocument()) {
    delete this;
  }
}

void Element::MarkDeleted() { deleted_ = true; }

uint32_t Element::Uid() {
  if (!uid_) {
    uid_ = Uids().Register(this);
  }
  return uid_;
}

Element* Element::FromUid(uint32_t uid) { return uid ? Uids().Find(uid) : nullptr; }

Document* Element::OwnerDocument() const {
  const Element* top = this;
  while (top->Parent()) {
    top = top->Parent();
  }
  return top->HeldByDocument();
}

void Element::SetOwnerDocument(Document* document) {
  if (document || extras_) {
    Extras().document = document;
  }
}

Element* Element::NextSibling() const { return Parent() ? Parent()->Child(index_ + 1) : nullptr; }

Element* Element::PreviousSibling() const { return Parent() && index_ > 0 ? Parent()->Child(index_ - 1) : nullptr; }

bool Element::Contains(const Element& other) const {
  for (const Element* element = &other; element; element = element->Parent()) {
    if (element == this) {
      return true;
    }
  }
  return false;
}

size_t Element::NodePosition(const Node& node) const {
  // A child element sits at least as far into the nodes as into the elements.
  const size_t from = node.IsElement() ? std::min<size_t>(static_cast<const Element&>(node).index_, nodes_.size()) : 0;
  return static_cast<size_t>(std::find(nodes_.begin() + static_cast<std::ptrdiff_t>(from), nodes_.end(), &node) -
                             nodes_.begin());
}

bool Element::Insert(Element& child, size_t index) {
  if (child.Contains(*this) || child.HeldByDocument()) {
    return false;
  }
  const ElementRef held(child);
  child.RemoveFromParent();
  index = std::min(index, children_.size());
  const size_t position = index < children_.size() ? NodePosition(*children_[index]) : nodes_.size();
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position), &child);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), &child);
  child.parent_ = this;
  child.deleted_ = false;
  Renumber(index);
  NoteChildrenChanged();
  return true;
}

void Element::InsertNodes(size_t nodePosition, std::vector<Node*> nodes) {
  nodePosition = std::min(nodePosition, nodes_.size());
  for (Node* node : nodes) {
    node->parent_ = this;
  }
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(nodePosition), nodes.begin(), nodes.end());
  children_.clear();
  for (Node* node : nodes_) {
    if (node->IsElement()) {
      children_.push_back(static_cast<Element*>(node));
    }
  }
  Renumber(0);
  NoteChildrenChanged();
}

void Element::RemoveFromParent() {
  Element* parent = Parent();
  if (!parent) {
    return;
  }
  // Observers told of the change may drop their handles; the caller decides when the element goes.
  ++handles_;
  NoteLeaving();
  // Whoever heard of the leaving may already have moved the element.
  if (Element* current = Parent()) {
    current->DetachChild(*this);
  }
  --handles_;
}

void Element::DetachChild(Element& child) {
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(NodePosition(child)));
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(child.index_));
  child.parent_ = nullptr;
  Renumber(child.index_);
  NoteChildrenChanged();
}

std::vector<Node*> Element::ReleaseNodes() {
  if (OwnerDocument()) {
    const std::vector<ElementRef> leaving = HoldEach(children_);
    for (const ElementRef& child : leaving) {
      if (child->Parent() == this) {
        child->NoteLeaving();
      }
    }
  }
  std::vector<Node*> released;
  released.swap(nodes_);
  children_.clear();
  for (Node* node : released) {
    node->parent_ = nullptr;
  }
  return released;
}

void Element::RemoveAllNodes() {
  for (Node* node : ReleaseNodes()) {
    if (node->IsElement()) {
      static_cast<Element*>(node)->DisposeIfUnused();
    } else {
      delete node;
    }
  }
  NoteChildrenChanged();
}

void Element::SortChildren(size_t first, size_t last, const std::function<int(Element&, Element&)>& compare) {
  last = std::min(last, children_.size());
  if (first + 1 >= last) {
    return;
  }
  std::vector<Element*> range(children_.begin() + static_cast<std::ptrdiff_t>(first),
                              children_.begin() + static_cast<std::ptrdiff_t>(last));
  std::vector<size_t> positions;
  for (size_t position = 0; position < nodes_.size(); ++position) {
    const Node* node = nodes_[position];
    if (node->IsElement()) {
      const size_t index = static_cast<const Element*>(node)->index_;
      if (index >= first && index < last) {
        positions.push_back(position);
      }
    }
  }
  const std::vector<Node*> before = nodes_;
  const std::vector<ElementRef> held = HoldEach(range);
  MergeSort(range, compare);
  // The comparator may have changed the children; then the order it gave no longer applies.
  if (nodes_ != before) {
    return;
  }
  for (size_t i = 0; i < range.size(); ++i) {
    nodes_[positions[i]] = range[i];
    children_[first + i] = range[i];
  }
  Renumber(first);
  NoteChildrenChanged();
}

bool Element::Swap(Element& first, Element& second) {
  Element* firstParent = first.Parent();
  Element* secondParent = second.Parent();
  if (!firstParent || !secondParent || &first == &second || first.Contains(second) || second.Contains(first)) {
    return false;
  }
  const size_t firstNode = firstParent->NodePosition(first);
  const size_t secondNode = secondParent->NodePosition(second);
  firstParent->nodes_[firstNode] = &second;
  secondParent->nodes_[secondNode] = &first;
  firstParent->children_[first.index_] = &second;
  secondParent->children_[second.index_] = &first;
  std::swap(first.index_, second.index_);
  first.parent_ = secondParent;
  second.parent_ = firstParent;
  firstParent->NoteChildrenChanged();
  if (secondParent != firstParent) {
    secondParent->NoteChildrenChanged();
  }
  return true;
}

void Element::Renumber(size_t from) {
  for (size_t i = from; i < children_.size(); ++i) {
    children_[i]->index_ = static_cast<uint32_t>(i);
  }
}

const std::u16string* Element::FindAttribute(Name name) const {
  for (const Attribute& attribute : attributes_) {
    if (attribute.name == name) {
      return &attribute.value;
    }
  }
  return nullptr;
}

void Element::SetAttribute(Name name, std::u16string_view value) {
  auto found = std::find_if(attributes_.begin(), attributes_.end(),
                            [&](const Attribute& attribute) { return attribute.name == name; });
  if (found != attributes_.end()) {
    found->value = std::u16string(value);
  } else {
    attributes_.push_back({name, std::u16string(value)});
  }
  NoteAttributeChanged(name);
}

bool Element::RemoveAttribute(Name name) {
  auto found = std::find_if(attributes_.begin(), attributes_.end(),
                            [&](const Attribute& attribute) { return attribute.name == name; });
  if (found == attributes_.end()) {
    return false;
  }
  attributes_.erase(found);
  NoteAttributeChanged(name);
  return true;
}

void Element::ClearAttributes() {
  attributes_.clear();
  NoteAttributeChanged(Name());
}

void Element::ChangeState(uint32_t bitsToSet, uint32_t bitsToClear, bool update) {
  const uint32_t oldState = state_;
  state_ = (state_ & ~bitsToClear) | bitsToSet;
  if (state_ == oldState) {
    return;
  }
  ++generation_;
  AdvanceStyleEpoch(OwnerDocument());
  if (Document* document = OwnerDocument()) {
    document->NotifyStateChanged(*this, oldState, update);
  }
}

std::u16string Element::InnerText() const {
  std::u16string text;
  for (const Node* node : nodes_) {
    if (node->IsElement()) {
      text += static_cast<const Element*>(node)->InnerText();
    } else {
      text += static_cast<const Text*>(node)->Value();
    }
  }
  return text;
}

void Element::SetText(std::u16string_view text) {
  for (Node* node : ReleaseNodes()) {
    if (node->IsElement()) {
      static_cast<Element*>(node)->DisposeIfUnused();
    } else {
      delete node;
    }
  }
  if (!text.empty()) {
    AppendParsed(new Text(std::u16string(text)));
  }
  NoteChildrenChanged();
}

const ComputedStyle& Element::Computed() {
  ElementExtras& extras = Extras();
  const uint64_t epoch = StyleEpochOf(OwnerDocument());
  if (extras.computedEpoch != epoch) {
    Document* document = OwnerDocument();
    extras.computed = document ? document->Resolver(*this).Compute(*this) : MasterOnlyResolver().Compute(*this);
    extras.computedEpoch = epoch;
  }
  return extras.computed;
}

void Element::SetRuntimeStyle(std::string_view property, std::string_view value) {
  const std::string key = crt::AsciiToLower(property);
  auto& styles = Extras().runtimeStyle;
  auto found = std::find_if(styles.begin(), styles.end(), [&](const auto& entry) { return entry.first == key; });
  if (value.empty()) {
    if (found != styles.end()) {
      styles.erase(found);
    }
  } else if (found != styles.end()) {
    found->second = std::string(value);
  } else {
    styles.emplace_back(key, std::string(value));
  }
  ++generation_;
  AdvanceStyleEpoch(OwnerDocument());
  RequestUpdate(true);
}

const std::string* Element::FindRuntimeStyle(std::string_view property) const {
  if (!extras_) {
    return nullptr;
  }
  for (const auto& [name, value] : extras_->runtimeStyle) {
    if (name == property) {
      return &value;
    }
  }
  return nullptr;
}

ElementExtras& Element::Extras() {
  if (!extras_) {
    extras_ = std::make_unique<ElementExtras>();
  }
  return *extras_;
}

void Element::AppendParsed(Node* node) {
  node->parent_ = this;
  AppendSnugly(nodes_, node);
  if (node->IsElement()) {
    Element* child = static_cast<Element*>(node);
    child->index_ = static_cast<uint32_t>(children_.size());
    AppendSnugly(children_, child);
  }
}

void Element::AppendParsedAttribute(Name name, std::u16string value) {
  AppendSnugly(attributes_, Attribute{name, std::move(value)});
}

void Element::TrimParsed() {
  Trim(nodes_);
  Trim(children_);
  Trim(attributes_);
}

void Element::RequestUpdate(bool remeasure) {
  if (Document* document = OwnerDocument()) {
    document->NotifyUpdateRequested(*this, remeasure);
  }
}

void Element::NoteChildrenChanged() {
  ++generation_;
  AdvanceStyleEpoch(OwnerDocument());
  if (Document* document = OwnerDocument()) {
    document->NotifyChildrenChanged(*this);
  }
}

void Element::NoteLeaving() {
  if (Document* document = OwnerDocument()) {
    document->NotifySubtreeLeaving(*this);
  }
}

void Element::NoteAttributeChanged(Name name) {
  ++generation_;
  AdvanceStyleEpoch(OwnerDocument());
  if (Document* document = OwnerDocument()) {
    document->NotifyAttributeChanged(*this, name);
  }
}

}  // namespace hlengine
