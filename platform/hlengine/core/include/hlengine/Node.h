#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace hlengine {

class Element;

enum class NodeKind : uint8_t { kElement, kText };

// A child of an element: another element or a run of text. A parent owns its children.
// A node knows its kind instead of carrying a table of virtual functions: a big page has hundreds of
// thousands of nodes, and deleting one through a Node pointer still ends it as what it is.
class Node {
 public:
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  bool IsElement() const { return (link_ & kElementBit) != 0; }
  Element* Parent() const { return reinterpret_cast<Element*>(link_ & ~kFlagBits); }

  // Nodes come from a pool of fixed-size slots.
  static void* operator new(size_t size);
  static void operator delete(Node* node, std::destroying_delete_t);
  // Only for a construction that throws; a delete-expression takes the one above.
  static void operator delete(void* slot, size_t size);

 protected:
  explicit Node(NodeKind kind) : link_(kind == NodeKind::kElement ? kElementBit : 0) {}
  ~Node() = default;

 private:
  friend class Element;
  // Nodes are at least pointer-aligned, which leaves the low bits of the parent's address free.
  static constexpr uintptr_t kElementBit = 1;
  static constexpr uintptr_t kDeletedBit = 2;  // an element's, see Element::IsDeleted
  static constexpr uintptr_t kUidBit = 4;      // an element's: it has a uid
  static constexpr uintptr_t kFlagBits = 7;

  void SetParent(Element* parent) { link_ = reinterpret_cast<uintptr_t>(parent) | (link_ & kFlagBits); }
  bool HasFlag(uintptr_t bit) const { return (link_ & bit) != 0; }
  void SetFlag(uintptr_t bit, bool on) { link_ = on ? link_ | bit : link_ & ~bit; }

  // The parent's address with the node's kind and flags in its low bits.
  uintptr_t link_;
};

class Text final : public Node {
 public:
  explicit Text(std::u16string text) : Node(NodeKind::kText), text_(std::move(text)) {}
  const std::u16string& Value() const { return text_; }
  void Append(std::u16string_view more) { text_ += more; }

 private:
  std::u16string text_;
};

}  // namespace hlengine
