#pragma once

// The saved layout of a list's columns, kept as the named UI value "ListView_<control id>": 112 bytes, 28
// little-endian 32-bit integers (25 column widths, the sort column, the sort direction, the number of
// widths stored).

#include <array>
#include <cstdint>
#include <string>

#include "crt/WinTypes.h"

struct ListLayoutRecord {
  static constexpr int kMaxColumns = 25;
  static constexpr DWORD kSize = 112;
  using Bytes = std::array<uint8_t, kSize>;

  // The UI value's name for a list of that control id.
  static std::u16string KeyFor(int controlId);
  static ListLayoutRecord FromBytes(const Bytes& bytes);
  Bytes ToBytes() const;

  std::array<int32_t, kMaxColumns> widths{};
  int32_t sortColumn = 0;
  int32_t sortDirection = -1;
  int32_t count = 0;
};
