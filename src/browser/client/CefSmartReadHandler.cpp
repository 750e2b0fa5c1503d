/*
 * Presents a block of bytes in memory as a seekable stream. Both constructors reduce their source
 * to a pointer and a size, and the operations share one offset under the lock. That offset stays
 * between 0 and the size: Read advances by what it copied, and Seek stores a position after
 * checking its range.
 */
#include "browser/client/CefSmartReadHandler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr int kFromStart = 0;
constexpr int kFromCurrent = 1;
constexpr int kFromEnd = 2;
constexpr int kRefused = -1;

}  // namespace

CefSmartReadHandler::CefSmartReadHandler(const BYTE* data, int64_t size)
    : data_(data), size_(data != nullptr ? std::max<int64_t>(size, 0) : 0) {}

// The pointer is taken from the member after the move, which relies on ownedBlock_ being declared
// before data_ and size_.
CefSmartReadHandler::CefSmartReadHandler(std::vector<BYTE> block)
    : ownedBlock_(std::move(block)), data_(ownedBlock_.data()), size_(static_cast<int64_t>(ownedBlock_.size())) {}

size_t CefSmartReadHandler::Read(void* destination, size_t itemSize, size_t count) {
  const crt::MutexLock lock(lock_);
  if (itemSize == 0 || offset_ >= size_) {
    return 0;
  }
  // Rounded down to whole items: with 10 bytes, offset 4 and items of 4 bytes, one item is copied
  // and the offset becomes 8.
  const size_t available = static_cast<size_t>(size_ - offset_) / itemSize;
  const size_t copied = std::min(count, available);
  std::memcpy(destination, data_ + offset_, copied * itemSize);
  offset_ += static_cast<int64_t>(copied * itemSize);
  return copied;
}

int CefSmartReadHandler::Seek(int64_t offset, int origin) {
  const crt::MutexLock lock(lock_);
  int64_t position = 0;
  switch (origin) {
    case kFromStart:
      position = offset;
      break;
    case kFromCurrent:
      // offset_ is never negative, so this subtraction cannot overflow, nor can adding a negative
      // offset below.
      if (offset > std::numeric_limits<int64_t>::max() - offset_) {
        return kRefused;
      }
      position = offset_ + offset;
      break;
    case kFromEnd:
      // The magnitude alone counts, and the lowest value has none that fits.
      if (offset == std::numeric_limits<int64_t>::min() || (offset < 0 ? -offset : offset) > size_) {
        return kRefused;
      }
      position = size_ - (offset < 0 ? -offset : offset);
      break;
    default:
      return kRefused;
  }
  if (position < 0 || position > size_) {
    return kRefused;
  }
  offset_ = position;
  return 0;
}

int64_t CefSmartReadHandler::Tell() {
  const crt::MutexLock lock(lock_);
  return offset_;
}

int CefSmartReadHandler::Eof() {
  const crt::MutexLock lock(lock_);
  return offset_ >= size_ ? 1 : 0;
}
