/*
 * Hands out global memory blocks and keeps each in a table by its handle, with a lock count. One
 * mutex guards the table and the counts, but not the bytes that callers reach through the
 * pointers.
 */
#include "win32/GlobalMemory.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/Win32Errors.h"

namespace {

struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
};

std::mutex g_mutex;
std::map<HGLOBAL, std::unique_ptr<Block>> g_blocks;

// The caller must hold g_mutex, and the result is valid only until the block is freed.
Block* FindLocked(HGLOBAL memory) {
  auto found = g_blocks.find(memory);
  if (found == g_blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  // Zeroed whatever the flags: a block never shows another's leftovers.
  block->bytes.assign(bytes, 0);
  // A fixed block's handle is the address of its bytes, usable without locking, so the vector must
  // never be resized. An empty vector may have no address, so empty blocks use the Block's own, as
  // movable ones do.
  const bool fixed = !(flags & GMEM_MOVEABLE) && bytes > 0;
  HGLOBAL handle = fixed ? static_cast<HGLOBAL>(block->bytes.data()) : static_cast<HGLOBAL>(block.get());
  std::lock_guard guard(g_mutex);
  g_blocks.emplace(handle, std::move(block));
  return handle;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard guard(g_mutex);
  Block* block = FindLocked(memory);
  if (!block) {
    return nullptr;
  }
  ++block->locks;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard guard(g_mutex);
  Block* block = FindLocked(memory);
  if (!block || block->locks == 0) {
    SetLastError(block ? ERROR_NOT_LOCKED : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --block->locks;
  // FALSE with ERROR_SUCCESS means the last lock is gone, not that the call failed.
  if (block->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard guard(g_mutex);
  Block* block = FindLocked(memory);
  return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard guard(g_mutex);
  if (!FindLocked(memory)) {
    return memory;
  }
  g_blocks.erase(memory);
  return nullptr;
}
