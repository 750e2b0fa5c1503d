#include "LargePageHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#include <malloc.h>

namespace renderpage {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// Address room the heap takes at once, so that one advice covers it: a 100,000-row table takes about 650 MiB.
// Only what is touched is memory; a system that will not promise that much keeps the heap it had.
constexpr size_t kGrowth = size_t{1} << 30;
// The most the allocator lets come from the heap rather than be mapped on its own.
constexpr size_t kLargestHeapBlock = size_t{32} << 20;

}  // namespace

// A page's elements, styles and picture fill the heap a small page at a time, and each first touch of one is a
// fault the kernel answers alone: a few thousand of them took a third of a long table's time. The heap is made
// to grow by a large step and the step marked for large pages, so that its faults come one per large page;
// blocks of any size are taken from it, the picture too, rather than mapped on their own. Nothing is given
// back before the process ends, which is when a drawn page's memory goes anyway. Where the system has no large
// pages, the advice is ignored and only the growth step stays.
void UseLargePagesForTheHeap() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargestHeapBlock));
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));
  const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* volatile grown = std::malloc(1 << 18);  // volatile: growing the heap is the allocation's only purpose
  std::free(grown);
  const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t first = (before + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
  const uintptr_t last = after & ~uintptr_t{kLargePage - 1};
  if (last > first) {
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
}

}  // namespace renderpage
