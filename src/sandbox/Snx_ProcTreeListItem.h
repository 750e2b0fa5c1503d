#pragma once

// A row of the sandboxed-process list: the program's path, the process id as decimal text, the title of one of
// its windows and an empty last column.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "firewall/ZmTreeListItem.h"

namespace snx_process_list {

inline constexpr int kProcessColumnCount = 4;

// One cell: two words nobody sets and its text.
struct ProcessColumn {
  int32_t first = 0;
  int32_t second = 0;
  std::u16string text;
};

class Snx_ProcTreeListItem : public ZmTreeListItem {
 public:
  Snx_ProcTreeListItem(std::u16string path, std::u16string processIdText, std::u16string title);

  std::span<const ProcessColumn, kProcessColumnCount> GetColumns() const { return columns_; }
  // Null outside the four columns.
  LPCTSTR GetText(int column) const override;

 private:
  std::array<ProcessColumn, kProcessColumnCount> columns_;
};

}  // namespace snx_process_list
