#pragma once

// A grid's remembered layout: the widths of its first header cells, the sort column and the direction,
// kept as one 112-byte named UI value of 28 little-endian 32-bit integers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct GridLayoutRecord {
  static constexpr size_t kColumns = 25;
  static constexpr size_t kBytes = 112;
  using Bytes = std::array<uint8_t, kBytes>;

  std::array<int32_t, kColumns> widths{};
  int32_t sortColumn = -1;
  bool descending = false;

  Bytes Encode() const;
  static GridLayoutRecord Decode(const Bytes& bytes);
};

// The name the layout of the table with that id is kept under.
std::u16string GridLayoutValueName(std::u16string_view tableId);

// The "width" styles restoring gives header cells 0, 1, ... while both the saved widths and the cells last:
// "%dpx" each, "100%" for the table's last header cell.
std::vector<std::u16string> RestoredWidthStyles(const GridLayoutRecord& record, size_t headerCells);
