/*
 * Turns a list layout into its fixed byte form and back. ToBytes and FromBytes go through the same
 * offsets with Put and Get, so a field moved in one has to move in the other, or layouts already
 * saved are misread.
 */
#include "behaviors/controls/ListLayoutRecord.h"

#include "crt/Format.h"

namespace {

// The 25 widths of 4 bytes each fill bytes 0 to 99; the last field starts at 108 and ends the
// record at 112.
constexpr size_t kSortColumnOffset = 100;
constexpr size_t kDirectionOffset = 104;
constexpr size_t kCountOffset = 108;

// The record is the same bytes on every machine that reads it.
void Put(ListLayoutRecord::Bytes& bytes, size_t offset, int32_t value) {
  // The shifts run on an unsigned copy, so a direction of -1 is stored as four bytes of 0xFF.
  const auto bits = static_cast<uint32_t>(value);
  for (size_t byte = 0; byte < 4; ++byte) {
    bytes[offset + byte] = static_cast<uint8_t>(bits >> (8 * byte));
  }
}

int32_t Get(const ListLayoutRecord::Bytes& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t byte = 0; byte < 4; ++byte) {
    bits |= static_cast<uint32_t>(bytes[offset + byte]) << (8 * byte);
  }
  return static_cast<int32_t>(bits);
}

}  // namespace

std::u16string ListLayoutRecord::KeyFor(int controlId) { return crt::FormatW(u"ListView_%d", controlId); }

ListLayoutRecord ListLayoutRecord::FromBytes(const Bytes& bytes) {
  ListLayoutRecord record;
  for (size_t column = 0; column < record.widths.size(); ++column) {
    record.widths[column] = Get(bytes, 4 * column);
  }
  record.sortColumn = Get(bytes, kSortColumnOffset);
  record.sortDirection = Get(bytes, kDirectionOffset);
  record.count = Get(bytes, kCountOffset);
  return record;
}

ListLayoutRecord::Bytes ListLayoutRecord::ToBytes() const {
  Bytes bytes{};
  for (size_t column = 0; column < widths.size(); ++column) {
    Put(bytes, 4 * column, widths[column]);
  }
  Put(bytes, kSortColumnOffset, sortColumn);
  Put(bytes, kDirectionOffset, sortDirection);
  Put(bytes, kCountOffset, count);
  return bytes;
}
