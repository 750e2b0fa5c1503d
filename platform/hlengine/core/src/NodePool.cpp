#include "NodePool.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace hlengine {
namespace {

// Nodes need no more than pointer alignment; finer classes keep the slots close to the nodes' sizes.
constexpr size_t kGranule = alignof(void*);
constexpr size_t kLargestSlot = 256;
constexpr size_t kClasses = kLargestSlot / kGranule;
constexpr size_t kBlockBytes = 64 * 1024;

struct FreeSlot {
  FreeSlot* next;
};

// Owns every block; reachable until the process ends, so blocks are neither freed early nor reported.
class BlockStore {
 public:
  std::byte* NewBlock() {
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::make_unique<std::byte[]>(kBlockBytes));
    return blocks_.back().get();
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

BlockStore& Store() {
  static BlockStore* store = new BlockStore;
  return *store;
}

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

// Under the address sanitizer every node goes through the heap so that its checks see each one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct ThreadSlots {
  std::array<FreeSlot*, kClasses> free{};
  std::array<std::byte*, kClasses> next{};
  std::array<std::byte*, kClasses> end{};
};

thread_local ThreadSlots slots;

}  // namespace

void* NodePool::Allocate(size_t size) {
  if (!kPooled || size == 0 || size > kLargestSlot) {
    return ::operator new(size);
  }
  const size_t sizeClass = ClassOf(size);
  if (FreeSlot* slot = slots.free[sizeClass]) {
    slots.free[sizeClass] = slot->next;
    return slot;
  }
  const size_t slotBytes = (sizeClass + 1) * kGranule;
  if (slots.next[sizeClass] == slots.end[sizeClass]) {
    std::byte* block = Store().NewBlock();
    slots.next[sizeClass] = block;
    slots.end[sizeClass] = block + kBlockBytes / slotBytes * slotBytes;
  }
  void* slot = slots.next[sizeClass];
  slots.next[sizeClass] += slotBytes;
  return slot;
}

void NodePool::Release(void* slot, size_t size) {
  if (!slot) {
    return;
  }
  if (!kPooled || size == 0 || size > kLargestSlot) {
    ::operator delete(slot);
    return;
  }
  const size_t sizeClass = ClassOf(size);
  slots.free[sizeClass] = new (slot) FreeSlot{slots.free[sizeClass]};
}

}  // namespace hlengine
