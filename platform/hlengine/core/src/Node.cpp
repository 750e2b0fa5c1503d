#include "hlengine/Node.h"

#include "NodePool.h"

namespace hlengine {

void* Node::operator new(size_t size) { return NodePool::Allocate(size); }

void Node::operator delete(void* node, size_t size) { NodePool::Release(node, size); }

}  // namespace hlengine
