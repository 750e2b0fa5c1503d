#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hlengine/ComputedStyle.h"
#include "hlengine/ElementExtras.h"
#include "hlengine/Name.h"
#include "hlengine/Node.h"

namespace hlengine {

class Document;

struct Attribute {
  Name name;
  std::u16string value;
};

// An element of a document. Its parent owns it while it is in a tree; handles (Use/Unuse) keep it alive
// after it left the tree, and an element no parent and no handle holds deletes itself.
class Element final : public Node {
 public:
  static Element* Create(Name tag);
  // A deep copy of the tag, attributes and content, outside any tree.
  Element* Clone() const;
  ~Element();

  Name Tag() const { return tag_; }

  // Handles and identity
  void Use() { ++handles_; }
  void Unuse();
  uint32_t Handles() const { return handles_; }
  uint32_t Uid();
  static Element* FromUid(uint32_t uid);
  void DisposeIfUnused();
  bool IsDeleted() const { return HasFlag(kDeletedBit); }
  void MarkDeleted();

  // Tree
  Document* OwnerDocument() const;
  const std::vector<Node*>& Nodes() const { return nodes_; }
  const std::vector<Element*>& Children() const { return lists_ ? lists_->children : kNoChildren; }
  size_t ChildCount() const { return lists_ ? lists_->children.size() : 0; }
  Element* Child(size_t index) const { return index < ChildCount() ? lists_->children[index] : nullptr; }
  size_t Index() const { return index_; }
  // Inline: walks in document order take a sibling at every step.
  Element* NextSibling() const {
    const Element* parent = Parent();
    return parent ? parent->Child(index_ + 1) : nullptr;
  }
  Element* PreviousSibling() const {
    const Element* parent = Parent();
    return parent && index_ > 0 ? parent->Child(index_ - 1) : nullptr;
  }
  bool Contains(const Element& other) const;  // other is this element or one of its descendants
  // Moves child to the element position index (the end when beyond it); false when child is this
  // element, one of its ancestors or a document's root.
  bool Insert(Element& child, size_t index);
  // Puts loose nodes (a parsed fragment) at a position among all child nodes.
  void InsertNodes(size_t nodePosition, std::vector<Node*> nodes);
  size_t NodePosition(const Node& node) const;
  // Leaves the tree but stays alive; DisposeIfUnused ends it when no handle holds it.
  void RemoveFromParent();
  void RemoveAllNodes();
  // Takes all child nodes out; the caller owns them from then on.
  std::vector<Node*> ReleaseNodes();
  // Orders the children from first up to last (exclusive), stably, by a three-way comparison.
  void SortChildren(size_t first, size_t last, const std::function<int(Element&, Element&)>& compare);
  static bool Swap(Element& first, Element& second);

  // Attributes, in document order
  const std::vector<Attribute>& Attributes() const { return lists_ ? lists_->attributes : kNoAttributes; }
  const std::u16string* FindAttribute(Name name) const;
  void SetAttribute(Name name, std::u16string_view value);
  bool RemoveAttribute(Name name);
  void ClearAttributes();

  // States
  uint32_t State() const { return state_; }
  void ChangeState(uint32_t bitsToSet, uint32_t bitsToClear, bool update);

  // Text
  std::u16string InnerText() const;
  void SetText(std::u16string_view text);

  // Style
  const ComputedStyle& Computed();
  // Computed().behaviors, worked out without the rest of the style and kept nowhere.
  std::vector<std::string> ComputedBehaviors() const;
  // A property set by the host; it wins over the "style" attribute and asks the view to re-measure.
  // An empty value drops it.
  void SetRuntimeStyle(std::string_view property, std::string_view value);
  const std::string* FindRuntimeStyle(std::string_view property) const;
  // Whether the host set any property: most elements have none to look up.
  bool HasRuntimeStyle() const;

  // Bumped by every change of the element's own attributes, states or children.
  uint32_t Generation() const { return generation_; }
  ElementExtras& Extras();
  // The extras when the element has any, without allocating them.
  const ElementExtras* FindExtras() const { return lists_ ? lists_->extras.get() : nullptr; }

  // Building without notifications, for the parser.
  void AppendParsed(Node* node);
  void AppendParsedAttribute(Name name, std::u16string value);
  // Gives back the spare places the appends left, once the parser has closed the element.
  void TrimParsed();

  // A document holds its root through this link.
  void SetOwnerDocument(Document* document);

  // Tells the document's observers that the view of this element should be updated.
  void RequestUpdate(bool remeasure);

 private:
  // What an element keeps only when it has some. Most cells of a table have none of it, and their
  // elements stay small without the room for it.
  struct Lists {
    std::vector<Attribute> attributes;
    std::vector<Element*> children;
    std::unique_ptr<ElementExtras> extras;

    static void* operator new(size_t size);
    static void operator delete(void* lists, size_t size);
  };
  inline static const std::vector<Element*> kNoChildren;
  inline static const std::vector<Attribute> kNoAttributes;

  Lists& Own();
  void NoteChildrenChanged();
  void NoteLeaving();
  // Said by the parent a child leaves, while the parent is still where it was.
  void NoteDeparture() const;
  explicit Element(Name tag) : Node(NodeKind::kElement), tag_(tag) {}
  void NoteAttributeChanged(Name name);
  void Renumber(size_t from);
  void DetachChild(Element& child);
  // The document this element is the root of.
  Document* HeldByDocument() const { return FindExtras() ? FindExtras()->document : nullptr; }

  uint32_t handles_ = 0;
  uint32_t state_ = 0;
  uint32_t generation_ = 0;
  uint32_t index_ = 0;
  Name tag_;
  std::vector<Node*> nodes_;
  std::unique_ptr<Lists> lists_;
};

}  // namespace hlengine
