/*
 * Keeps an element's content, attributes, state and cached style in step with the document around
 * it. Content is stored twice: nodes_ holds elements and text in order, while lists_->children
 * holds just the elements, and index_ is an element's place in that second list. An element stays
 * alive while a handle, a parent or a document holds it. Edits to a live tree end in a Note
 * method, which raises generation_, advances the style epoch and then tells the document's
 * observers. The AppendParsed methods stay silent, so code that uses them on a live tree must note
 * the change itself.
 */
#include "hlengine/Element.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "NodePool.h"
#include "crt/CaseFold.h"
#include "hlengine/Document.h"
#include "hlengine/ElementRef.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

// Two maps under one mutex, kept as mirrors of each other. Numbers start at 1, which leaves 0 to
// mean no element in FromUid.
class UidRegistry {
 public:
  uint32_t Register(const Element* element) {
    std::lock_guard lock(mutex_);
    const uint32_t uid = ++last_;
    elements_.emplace(uid, const_cast<Element*>(element));
    uids_.emplace(element, uid);
    return uid;
  }
  void Unregister(const Element* element) {
    std::lock_guard lock(mutex_);
    // The element must be registered, as the result is used unchecked; the destructor ensures this
    // by testing kUidBit first.
    const auto found = uids_.find(element);
    elements_.erase(found->second);
    uids_.erase(found);
  }
  Element* Find(uint32_t uid) {
    std::lock_guard lock(mutex_);
    const auto found = elements_.find(uid);
    return found == elements_.end() ? nullptr : found->second;
  }
  uint32_t UidOf(const Element* element) {
    std::lock_guard lock(mutex_);
    return uids_.at(element);
  }

 private:
  std::mutex mutex_;
  uint32_t last_ = 0;
  std::unordered_map<uint32_t, Element*> elements_;
  // Only elements something asked the uid of have one; elements keep no room for it themselves.
  std::unordered_map<const Element*, uint32_t> uids_;
};

UidRegistry& Uids() {
  static UidRegistry registry;
  return registry;
}

// Serves elements outside any document. Each thread keeps its own resolver, so no lock is needed
// here, and builds it again once the master version differs.
const StyleResolver& MasterOnlyResolver() {
  thread_local std::unique_ptr<StyleResolver> resolver;
  thread_local uint64_t version = 0;
  const uint64_t current = MasterStyles::Version();
  if (!resolver || version != current) {
    version = current;
    resolver = std::make_unique<StyleResolver>(MasterStyles::Sheets());
  }
  return *resolver;
}

// Merge sort by hand: the comparator comes from the host and need not be a strict weak order.
void MergeSort(std::vector<Element*>& items, const std::function<int(Element&, Element&)>& compare) {
  std::vector<Element*> buffer(items.size());
  // Each pass merges neighboring sorted runs, then the width doubles. Five items take widths 1, 2
  // and 4: first 0-1, 2-3 and 4 are sorted, then 0-3 and 4, then all five.
  for (size_t width = 1; width < items.size(); width *= 2) {
    for (size_t left = 0; left < items.size(); left += 2 * width) {
      const size_t middle = std::min(left + width, items.size());
      const size_t right = std::min(left + 2 * width, items.size());
      size_t i = left, j = middle, out = left;
      while (i < middle && j < right) {
        // The right item goes first only if it compares strictly smaller, so equal items keep
        // their order. Each step takes one item whatever the comparator answers, so the merge ends
        // even with an inconsistent one.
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
  // Sizes 0 to 3 ask for a single extra place; the fifth item is the first to use the vector's own
  // growth.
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

// Copies tag, attributes and content all the way down, but not state, runtime styles, handles or
// uid. The copy has no parent and belongs to the caller.
Element* Element::Clone() const {
  Element* copy = Create(tag_);
  if (!Attributes().empty()) {
    copy->Own().attributes = Attributes();
  }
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
  if (HasFlag(kUidBit)) {
    Uids().Unregister(this);
  }
  for (Node* node : nodes_) {
    // A child with open handles outlives its parent. Its parent link is cleared so that the last
    // Unuse can delete it; other children are deleted here, and their destructors do the same
    // further down.
    if (node->IsElement() && static_cast<Element*>(node)->handles_ > 0) {
      Element* survivor = static_cast<Element*>(node);
      survivor->SetParent(nullptr);
      survivor->MarkDeleted();
    } else {
      delete node;
    }
  }
}

// Dropping the last handle may delete this element, so the caller must not touch it afterwards.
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

void Element::MarkDeleted() { SetFlag(kDeletedBit, true); }

// The number is given on the first request and stays until the element is destroyed. kUidBit
// records that the registry knows the element.
uint32_t Element::Uid() {
  if (HasFlag(kUidBit)) {
    return Uids().UidOf(this);
  }
  SetFlag(kUidBit, true);
  return Uids().Register(this);
}

Element* Element::FromUid(uint32_t uid) { return uid ? Uids().Find(uid) : nullptr; }

// The document is read from the top element, so moving a subtree needs no update inside it, at the
// price of a walk up on each call.
Document* Element::OwnerDocument() const {
  const Element* top = this;
  while (top->Parent()) {
    top = top->Parent();
  }
  return top->HeldByDocument();
}

void Element::SetOwnerDocument(Document* document) {
  // Clearing the document of an element without extras needs no work, so none are allocated just
  // to hold null.
  if (document || FindExtras()) {
    Extras().document = document;
  }
}

bool Element::Contains(const Element& other) const {
  for (const Element* element = &other; element; element = element->Parent()) {
    if (element == this) {
      return true;
    }
  }
  return false;
}

// With nodes text, A, text, B, element B has index_ 1 and sits at 3, so its search can start at 1.
// Text is searched from 0. Gives nodes_.size() if the node is not here.
size_t Element::NodePosition(const Node& node) const {
  // A child element sits at least as far into the nodes as into the elements.
  const size_t from = node.IsElement() ? std::min<size_t>(static_cast<const Element&>(node).index_, nodes_.size()) : 0;
  return static_cast<size_t>(std::find(nodes_.begin() + static_cast<std::ptrdiff_t>(from), nodes_.end(), &node) -
                             nodes_.begin());
}

bool Element::Insert(Element& child, size_t index) {
  // Putting an element into itself or its own descendant would form a cycle, and a document's root
  // must stay its root.
  if (child.Contains(*this) || child.HeldByDocument()) {
    return false;
  }
  // Keeps the child alive while RemoveFromParent tells observers, who may drop the last other
  // handle.
  const ElementRef held(child);
  child.RemoveFromParent();
  std::vector<Element*>& children = Own().children;
  // The index counts places after the removal. Moving A to 2 within A, B, C first leaves B, C, so
  // A ends up last.
  index = std::min(index, children.size());
  // The child goes directly before the element now at index, behind any text in front of that one.
  // At the end of the list it also goes behind trailing text.
  const size_t position = index < children.size() ? NodePosition(*children[index]) : nodes_.size();
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(position), &child);
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), &child);
  child.SetParent(this);
  child.SetFlag(kDeletedBit, false);
  Renumber(index);
  NoteChildrenChanged();
  return true;
}

// Takes over nodes that have no parent, such as those from ReleaseNodes. The batch may mix text
// and elements, so children is rebuilt from nodes_ instead of being patched.
void Element::InsertNodes(size_t nodePosition, std::vector<Node*> nodes) {
  nodePosition = std::min(nodePosition, nodes_.size());
  for (Node* node : nodes) {
    node->SetParent(this);
  }
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(nodePosition), nodes.begin(), nodes.end());
  std::vector<Element*>& children = Own().children;
  children.clear();
  for (Node* node : nodes_) {
    if (node->IsElement()) {
      children.push_back(static_cast<Element*>(node));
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
  // Lowered directly and not through Unuse, which could delete an element the caller still works
  // with.
  --handles_;
}

// The child's index_ keeps its old value throughout: the search and the erase need it, and
// Renumber starts there because the siblings behind moved up by one.
void Element::DetachChild(Element& child) {
  NoteDeparture();
  nodes_.erase(nodes_.begin() + static_cast<std::ptrdiff_t>(NodePosition(child)));
  lists_->children.erase(lists_->children.begin() + static_cast<std::ptrdiff_t>(child.index_));
  child.SetParent(nullptr);
  Renumber(child.index_);
  NoteChildrenChanged();
}

// Hands over all nodes without a parent. The caller has to dispose of them or place them again,
// and to call NoteChildrenChanged, which is not done here.
std::vector<Node*> Element::ReleaseNodes() {
  if (Document* document = OwnerDocument(); document && !Children().empty()) {
    document->NoteDeparture();
    const std::vector<ElementRef> leaving = HoldEach(Children());
    for (const ElementRef& child : leaving) {
      // An observer may have moved this child during an earlier call, so it is announced only if
      // it is still here.
      if (child->Parent() == this) {
        child->NoteLeaving();
      }
    }
  }
  std::vector<Node*> released;
  released.swap(nodes_);
  if (lists_) {
    lists_->children.clear();
  }
  for (Node* node : released) {
    node->SetParent(nullptr);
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
  last = std::min(last, ChildCount());
  if (first + 1 >= last) {
    return;
  }
  std::vector<Element*>& children = lists_->children;
  std::vector<Element*> range(children.begin() + static_cast<std::ptrdiff_t>(first),
                              children.begin() + static_cast<std::ptrdiff_t>(last));
  // Collects the node places of the elements to sort, so that text between them does not move. In
  // x, B, y, A these are 1 and 3, and sorting gives x, A, y, B.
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
  // The comparator can edit the tree while it runs. This copy reveals that afterwards, and the
  // handles below keep the elements valid meanwhile.
  const std::vector<Node*> before = nodes_;
  const std::vector<ElementRef> held = HoldEach(range);
  MergeSort(range, compare);
  // The comparator may have changed the children; then the order it gave no longer applies.
  if (nodes_ != before) {
    return;
  }
  for (size_t i = 0; i < range.size(); ++i) {
    nodes_[positions[i]] = range[i];
    children[first + i] = range[i];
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
  // Both places are read before anything is written, since each search needs the element still in
  // its old spot. That also makes the exchange work for two children of one parent.
  const size_t firstNode = firstParent->NodePosition(first);
  const size_t secondNode = secondParent->NodePosition(second);
  firstParent->nodes_[firstNode] = &second;
  secondParent->nodes_[secondNode] = &first;
  firstParent->lists_->children[first.index_] = &second;
  secondParent->lists_->children[second.index_] = &first;
  std::swap(first.index_, second.index_);
  firstParent->NoteDeparture();
  secondParent->NoteDeparture();
  first.SetParent(secondParent);
  second.SetParent(firstParent);
  firstParent->NoteChildrenChanged();
  if (secondParent != firstParent) {
    secondParent->NoteChildrenChanged();
  }
  return true;
}

void Element::Renumber(size_t from) {
  const std::vector<Element*>& children = Children();
  for (size_t i = from; i < children.size(); ++i) {
    children[i]->index_ = static_cast<uint32_t>(i);
  }
}

const std::u16string* Element::FindAttribute(Name name) const {
  for (const Attribute& attribute : Attributes()) {
    if (attribute.name == name) {
      return &attribute.value;
    }
  }
  return nullptr;
}

// Replaces the value in place if the name is there, so setting adds no duplicates. The change is
// noted even when the value is the same.
void Element::SetAttribute(Name name, std::u16string_view value) {
  std::vector<Attribute>& attributes = Own().attributes;
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [&](const Attribute& attribute) { return attribute.name == name; });
  if (found != attributes.end()) {
    found->value = std::u16string(value);
  } else {
    attributes.push_back({name, std::u16string(value)});
  }
  NoteAttributeChanged(name);
}

bool Element::RemoveAttribute(Name name) {
  if (!lists_) {
    return false;
  }
  std::vector<Attribute>& attributes = lists_->attributes;
  auto found = std::find_if(attributes.begin(), attributes.end(),
                            [&](const Attribute& attribute) { return attribute.name == name; });
  if (found == attributes.end()) {
    return false;
  }
  attributes.erase(found);
  NoteAttributeChanged(name);
  return true;
}

void Element::ClearAttributes() {
  if (lists_) {
    lists_->attributes.clear();
  }
  // One call with an empty name stands for the whole set, and is made even if there were no
  // attributes.
  NoteAttributeChanged(Name());
}

void Element::ChangeState(uint32_t bitsToSet, uint32_t bitsToClear, bool update) {
  const uint32_t oldState = state_;
  // Clearing comes first, so a bit in both masks ends up set. From 0110, setting 0001 and clearing
  // 0010 gives 0101. An unchanged result leaves cached styles valid and observers uncalled.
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

// Leaves at most one text node, and none for empty text. The change is noted once, after both
// steps, so OnChildrenChanged finds the final content.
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
  Document* document = OwnerDocument();
  // Read before the style is computed: if something advances the epoch meanwhile, the older number
  // is stored and the next call computes again. The returned reference points into this cache,
  // which a later call may overwrite.
  const uint64_t epoch = StyleEpochOf(document);
  if (extras.computedEpoch != epoch) {
    extras.computed = document ? document->Resolver(*this).Compute(*this) : MasterOnlyResolver().Compute(*this);
    extras.computedEpoch = epoch;
  }
  return extras.computed;
}

std::vector<std::string> Element::ComputedBehaviors() const {
  const ElementExtras* extras = FindExtras();
  Document* document = OwnerDocument();
  // A current cache answers directly. Otherwise the resolver works out the behaviors alone, and
  // the cache is neither allocated nor filled.
  if (extras && extras->computedEpoch == StyleEpochOf(document)) {
    return extras->computed.behaviors;
  }
  return document ? document->Resolver(*this).Behaviors(*this) : MasterOnlyResolver().Behaviors(*this);
}

// Names are stored in lower case, so FindRuntimeStyle, which compares exactly, needs a lower-case
// name. An empty value removes the entry.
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
  const ElementExtras* extras = FindExtras();
  if (!extras) {
    return nullptr;
  }
  for (const auto& [name, value] : extras->runtimeStyle) {
    if (name == property) {
      return &value;
    }
  }
  return nullptr;
}

bool Element::HasRuntimeStyle() const {
  const ElementExtras* extras = FindExtras();
  return extras && !extras->runtimeStyle.empty();
}

// Allocates on first use, inside the lists that Own allocates the same way. Const readers go
// through FindExtras, so just looking at an element does not make it grow.
ElementExtras& Element::Extras() {
  std::unique_ptr<ElementExtras>& extras = Own().extras;
  if (!extras) {
    extras = std::make_unique<ElementExtras>();
  }
  return *extras;
}

Element::Lists& Element::Own() {
  if (!lists_) {
    lists_ = std::make_unique<Lists>();
  }
  return *lists_;
}

void* Element::Lists::operator new(size_t size) { return NodePool::Allocate(size); }

// The size comes back on delete, so the pool gets the same figure that Allocate was given.
void Element::Lists::operator delete(void* lists, size_t size) { NodePool::Release(lists, size); }

// Takes over the node and puts it last. The child's index is the list size before it is added,
// which keeps numbering right without Renumber.
void Element::AppendParsed(Node* node) {
  node->SetParent(this);
  AppendSnugly(nodes_, node);
  if (node->IsElement()) {
    Element* child = static_cast<Element*>(node);
    std::vector<Element*>& children = Own().children;
    child->index_ = static_cast<uint32_t>(children.size());
    AppendSnugly(children, child);
  }
}

// Does not look for an existing name; if one occurs twice, FindAttribute returns the first.
void Element::AppendParsedAttribute(Name name, std::u16string value) {
  AppendSnugly(Own().attributes, Attribute{name, std::move(value)});
}

void Element::TrimParsed() {
  Trim(nodes_);
  if (lists_) {
    Trim(lists_->children);
    Trim(lists_->attributes);
  }
}

void Element::RequestUpdate(bool remeasure) {
  if (Document* document = OwnerDocument()) {
    document->NotifyUpdateRequested(*this, remeasure);
  }
}

// The generation and epoch move before observers run, so a style they ask for is not answered from
// the old cache. Without a document, the shared epoch for detached trees moves instead.
void Element::NoteChildrenChanged() {
  ++generation_;
  AdvanceStyleEpoch(OwnerDocument());
  if (Document* document = OwnerDocument()) {
    document->NotifyChildrenChanged(*this);
  }
}

void Element::NoteDeparture() const {
  if (Document* document = OwnerDocument()) {
    document->NoteDeparture();
  }
}

// Must run while the element is still attached, because the document is reached through its
// parents.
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
