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

  bool IsElement() const { return kind_ == NodeKind::kElement; }
  Element* Parent() const { return parent_; }

  // Nodes come from a pool of fixed-size slots.
  static void* operator new(size_t size);
  static void operator delete(Node* node, std::destroying_delete_t);
  // Only for a construction that throws; a delete-expression takes the one above.
  static void operator delete(void* slot, size_t size);

 protected:
  explicit Node(NodeKind kind) : kind_(kind) {}
  ~Node() = default;

 private:
  friend class Element;
  Element* parent_ = nullptr;
  NodeKind kind_;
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
