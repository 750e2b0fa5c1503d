#pragma once

// A row of the connections list: an application, one of its processes or one connection. A connection row keeps
// the firewall's whole record; every row keeps the application's path and, while it is marked new or ended, the
// tick it was marked at.

#include <array>
#include <span>
#include <string>

#include "engine/interfaces/ZfwConnection.h"
#include "firewall/ZmTreeListItem.h"

namespace zfw_connection_list {

enum class RowKind { Application = 0, Process = 1, Connection = 2 };

inline constexpr int kConnectionColumnCount = 10;

// One cell: its text and two integers that setting the text resets.
struct ConnectionColumn {
  std::u16string text;
  int first = 0;
  int second = 0;
};

class Zfw_ConListItem : public ZmTreeListItem {
 public:
  // State bits of a connection row (application and process rows use only kCollapsedByUser).
  static constexpr UINT kLocalNameRequested = 0x1;
  static constexpr UINT kNameRequested = 0x2;
  static constexpr UINT kRemovalPending = 0x8;

  // `record` only for connection rows; the others keep a zero-filled one.
  Zfw_ConListItem(RowKind kind, int iconIndex, const ZfwConnection* record, std::u16string path);

  bool IsSameConnection(const Zfw_ConListItem& other) const;
  // The column's text; null outside the ten columns.
  LPCTSTR GetText(int column) const override;
  // The path of an application row, the first column's text of the others.
  LPCTSTR GetKey() const override;
  // Columns 0 to 5 as texts; 6 to 9 by their counters, zero last in both directions and the larger first when
  // ascending.
  int Compare(const CTLItem* other, const SortParams& params) const override;
  std::span<const ConnectionColumn, kConnectionColumnCount> GetColumns() const { return columns_; }
  void SetColumnText(int index, std::u16string text);

  const RowKind kind;
  ZfwConnection connection{};
  // GetTickCount when the row was marked new or ended; 0 while unmarked.
  DWORD markTime = 0;
  const std::u16string path;

 private:
  std::array<ConnectionColumn, kConnectionColumnCount> columns_;
};

// The counter a column shows (6 to 9); 0 for other columns.
int64_t CounterOfColumn(const ZfwConnection& connection, int column);

}  // namespace zfw_connection_list
