/*
 * Holds one row's texts and record, compares rows for sorting and maps counter columns to record
 * fields. CounterOfColumn serves both the sort here and the list's cell texts, so order and
 * display follow the same values.
 */
#include "firewall/ui/connections/Zfw_ConListItem.h"

#include <cstring>

namespace zfw_connection_list {

Zfw_ConListItem::Zfw_ConListItem(RowKind rowKind, int icon, const ZfwConnection* record, std::u16string rowPath)
    : ZmTreeListItem(icon), kind(rowKind), path(std::move(rowPath)) {
  // The record is copied, so the row does not depend on the caller's pointer afterwards.
  if (record != nullptr) {
    connection = *record;
  }
}

bool Zfw_ConListItem::IsSameConnection(const Zfw_ConListItem& other) const {
  return std::memcmp(connection.key, other.connection.key, sizeof connection.key) == 0;
}

// The pointer belongs to the row and must not be kept across a SetColumnText for that column.
LPCTSTR Zfw_ConListItem::GetText(int column) const {
  if (column < 0 || column >= kConnectionColumnCount) {
    return nullptr;
  }
  return columns_[static_cast<size_t>(column)].text.c_str();
}

LPCTSTR Zfw_ConListItem::GetKey() const { return kind == RowKind::Application ? path.c_str() : GetText(0); }

void Zfw_ConListItem::SetColumnText(int index, std::u16string text) {
  if (index >= 0 && index < kConnectionColumnCount) {
    columns_[static_cast<size_t>(index)] = {std::move(text), 0, 0};
  }
}

int Zfw_ConListItem::Compare(const CTLItem* other, const SortParams& params) const {
  const auto* row = dynamic_cast<const Zfw_ConListItem*>(other);
  if (row == nullptr || params.column < 6 || params.column >= kConnectionColumnCount) {
    return ZmTreeListItem::Compare(other, params);
  }
  const int64_t own = CounterOfColumn(connection, params.column);
  const int64_t theirs = CounterOfColumn(row->connection, params.column);
  if (own == theirs) {
    return 0;
  }
  if (own == 0 || theirs == 0) {
    return own == 0 ? 1 : -1;
  }
  // Ascending, 500 against 200 gives true == true and so -1: the larger comes first. Descending
  // gives 1. Zeros were settled above without asking for the direction.
  return (own > theirs) == params.ascending ? -1 : 1;
}

int64_t CounterOfColumn(const ZfwConnection& connection, int column) {
  switch (column) {
    case 6:
      return connection.receiveRate;
    case 7:
      return connection.totalReceived;
    case 8:
      return connection.sendRate;
    case 9:
      return connection.totalSent;
    default:
      return 0;
  }
}

}  // namespace zfw_connection_list
