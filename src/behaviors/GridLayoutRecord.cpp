/*
 * Converts a grid's layout to and from its stored bytes and turns saved widths into styles. Encode
 * and Decode share Put, Get and the offsets below, so a change to one side must be made to the
 * other.
 */
#include "behaviors/GridLayoutRecord.h"

#include <algorithm>

#include "crt/Format.h"

namespace {

// The 25 widths of 4 bytes fill bytes 0 to 99; bytes 108 to 111 stay zero.
constexpr size_t kSortColumnOffset = 100;
constexpr size_t kDirectionOffset = 104;

void Put(GridLayoutRecord::Bytes& bytes, size_t offset, int32_t value) {
  // Unsigned, so that shifting a negative value is well defined: -1 becomes four bytes of 0xFF.
  const auto bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
}

int32_t Get(const GridLayoutRecord::Bytes& bytes, size_t offset) {
  uint32_t bits = 0;
  for (size_t i = 0; i < 4; ++i) {
    bits |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return static_cast<int32_t>(bits);
}

}  // namespace

GridLayoutRecord::Bytes GridLayoutRecord::Encode() const {
  Bytes bytes{};
  for (size_t i = 0; i < kColumns; ++i) {
    Put(bytes, 4 * i, widths[i]);
  }
  Put(bytes, kSortColumnOffset, sortColumn);
  Put(bytes, kDirectionOffset, descending ? 1 : 0);
  return bytes;
}

GridLayoutRecord GridLayoutRecord::Decode(const Bytes& bytes) {
  GridLayoutRecord record;
  for (size_t i = 0; i < kColumns; ++i) {
    record.widths[i] = Get(bytes, 4 * i);
  }
  record.sortColumn = Get(bytes, kSortColumnOffset);
  record.descending = Get(bytes, kDirectionOffset) != 0;
  return record;
}

std::u16string GridLayoutValueName(std::u16string_view tableId) { return u"ListView_" + std::u16string(tableId); }

std::vector<std::u16string> RestoredWidthStyles(const GridLayoutRecord& record, size_t headerCells) {
  std::vector<std::u16string> styles;
  const size_t count = std::min(headerCells, GridLayoutRecord::kColumns);
  for (size_t i = 0; i < count; ++i) {
    // Compares with headerCells, not count: 3 cells give two pixel widths and "100%", while 30
    // cells give 25 pixel widths.
    styles.push_back(i + 1 == headerCells ? std::u16string(u"100%") : crt::FormatW(u"%dpx", record.widths[i]));
  }
  return styles;
}
