/*
 * Finds the row a key or a range selection reaches. Home, End and single steps scan the hidden
 * flags up or down from a start row, while the page moves walk the extents of the shown rows until
 * one passes a limit.
 */
#include "behaviors/GridRowRules.h"

#include <algorithm>

namespace grid_rules {

namespace {

// The first row not hidden from `from` down to `last` (inclusive), stepping by -1.
std::optional<size_t> ShownGoingUp(const Hidden& hidden, size_t from, size_t last) {
  // Tests before it decrements, so the unsigned index cannot wrap even when last is 0: from 3 to 1
  // visits 3, 2, 1.
  for (size_t row = from + 1; row-- > last;) {
    if (!hidden[row]) {
      return row;
    }
  }
  return std::nullopt;
}

std::optional<size_t> ShownGoingDown(const Hidden& hidden, size_t from) {
  for (size_t row = from; row < hidden.size(); ++row) {
    if (!hidden[row]) {
      return row;
    }
  }
  return std::nullopt;
}

// Visits the rows in the given order; each becomes the candidate until one lies past the limit, when the
// one visited before it is taken.
template <typename Iterator, typename PastLimit>
std::optional<size_t> PageVisit(Iterator begin, Iterator end, PastLimit pastLimit) {
  std::optional<size_t> candidate;
  for (Iterator row = begin; row != end; ++row) {
    if (pastLimit(*row)) {
      // If the very first row lies past the limit it is taken itself, so a page move finds a row
      // whenever there is one.
      return candidate ? candidate : row->index;
    }
    candidate = row->index;
  }
  return candidate;
}

}  // namespace

std::optional<size_t> HomeRow(const Hidden& hidden, size_t fixed) { return ShownGoingDown(hidden, fixed); }

std::optional<size_t> EndRow(const Hidden& hidden, size_t fixed) {
  // An empty table is caught first, as size() - 1 would wrap.
  return hidden.empty() ? std::nullopt : ShownGoingUp(hidden, hidden.size() - 1, fixed);
}

std::optional<size_t> RowAbove(const Hidden& hidden, size_t fixed, std::optional<size_t> current) {
  if (!current) {
    return EndRow(hidden, fixed);
  }
  // Nothing lies above row 0, and subtracting 1 from it would wrap.
  return *current == 0 ? std::nullopt : ShownGoingUp(hidden, *current - 1, fixed);
}

std::optional<size_t> RowBelow(const Hidden& hidden, size_t fixed, std::optional<size_t> current) {
  return ShownGoingDown(hidden, current ? *current + 1 : fixed);
}

std::vector<size_t> RangeRows(const Hidden& hidden, size_t fixed, size_t index, size_t anchor) {
  // Keeps header rows out: index 1, anchor 4 and fixed 2 give 4, 3, 2.
  const size_t from = std::max(fixed, std::min(index, anchor));
  const size_t to = std::max(index, anchor);
  std::vector<size_t> rows;
  for (size_t row = to + 1; row-- > from;) {
    if (row < hidden.size() && !hidden[row]) {
      rows.push_back(row);
    }
  }
  return rows;
}

std::optional<size_t> PageUpRow(const std::vector<RowExtent>& rows, int viewTop, int viewBottom) {
  // One view height above the view: a view from 100 to 300 gives -100, and the topmost row
  // starting at or below that is taken.
  const int limit = viewTop - (viewBottom - viewTop);
  return PageVisit(rows.rbegin(), rows.rend(), [limit](const RowExtent& row) { return row.top < limit; });
}

std::optional<size_t> PageDownRow(const std::vector<RowExtent>& rows, int viewTop, int viewBottom) {
  const int limit = viewBottom + (viewBottom - viewTop);
  return PageVisit(rows.begin(), rows.end(), [limit](const RowExtent& row) { return row.bottom > limit; });
}

}  // namespace grid_rules
