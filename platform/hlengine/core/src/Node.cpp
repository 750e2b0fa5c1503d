/*
 * Takes storage for nodes from NodePool and gives it back there, choosing the destructor and the
 * slot size by the node's own kind.
 */
#include "hlengine/Node.h"

#include "NodePool.h"
#include "hlengine/Element.h"

namespace hlengine {

void* Node::operator new(size_t size) {
  static_assert(alignof(Element) > kFlagBits && alignof(Text) > kFlagBits);
  return NodePool::Allocate(size);
}

void Node::operator delete(Node* node, std::destroying_delete_t) {
  // The kind is read before a destructor runs, because the node can't be asked afterwards.
  if (node->IsElement()) {
    static_cast<Element*>(node)->~Element();
    NodePool::Release(node, sizeof(Element));
  } else {
    static_cast<Text*>(node)->~Text();
    NodePool::Release(node, sizeof(Text));
  }
}

void Node::operator delete(void* slot, size_t size) { NodePool::Release(slot, size); }

}  // namespace hlengine
