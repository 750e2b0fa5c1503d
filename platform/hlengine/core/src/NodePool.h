#pragma once

#include <cstddef>

namespace hlengine {

// Fixed-size slots for the nodes of documents and their elements' lists. A page of a hundred thousand rows makes and
// drops hundreds of thousands of nodes at once; slots come from large blocks and go back to a free list of the
// releasing thread instead of through the general heap. Blocks are kept for the process's life.
class NodePool {
 public:
  static void* Allocate(size_t size);
  static void Release(void* slot, size_t size);
};

}  // namespace hlengine
