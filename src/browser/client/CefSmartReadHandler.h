#pragma once

// A stream over bytes in memory for the browser library's stream handlers: a block the loader read for the
// request, which the handler then owns, or a module resource's bytes, which belong to the module. The library
// may call it from a thread other than the one that made it; each operation is atomic under the handler's lock.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "webview/CefResourceHandler.h"

class CefSmartReadHandler final : public CefReadHandler {
 public:
  // Borrows bytes that outlive the handler.
  CefSmartReadHandler(const BYTE* data, int64_t size);
  // Owns the block and frees it with the handler.
  explicit CefSmartReadHandler(std::vector<BYTE> block);

  // Whole items only; nothing for an item size of 0.
  size_t Read(void* destination, size_t itemSize, size_t count) override;
  // Origins 0 (start), 1 (current) and 2 (end; +n and -n both mean n bytes before it); -1 refuses and keeps
  // the position.
  int Seek(int64_t offset, int origin) override;
  int64_t Tell() override;
  int Eof() override;
  bool MayBlock() override { return true; }

 private:
  std::vector<BYTE> ownedBlock_;
  const BYTE* data_;
  int64_t size_;
  int64_t offset_ ZM_GUARDED_BY(lock_) = 0;
  crt::Mutex lock_;
  IMPLEMENT_REFCOUNTING(CefSmartReadHandler);
};
