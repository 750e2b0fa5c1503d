#pragma once

// Which row of a grid keys and range selection reach, worked out on the rows' facts alone so that the
// rules hold whatever the page looks like. Rows are the table's children by index; the first `fixed` are
// header rows; `hidden[i]` tells whether row i is hidden.

#include <cstddef>
#include <optional>
#include <vector>

namespace grid_rules {

using Hidden = std::vector<bool>;

std::optional<size_t> HomeRow(const Hidden& hidden, size_t fixed);
std::optional<size_t> EndRow(const Hidden& hidden, size_t fixed);
// From the row above the current one (the last row without one) upward, not above the header rows.
std::optional<size_t> RowAbove(const Hidden& hidden, size_t fixed, std::optional<size_t> current);
// From the row below the current one (the first data row without one) downward.
std::optional<size_t> RowBelow(const Hidden& hidden, size_t fixed, std::optional<size_t> current);
// The rows a range from the anchor to the index checks, from the far end down, hidden rows left out.
std::vector<size_t> RangeRows(const Hidden& hidden, size_t fixed, size_t index, size_t anchor);

// A shown data row and its border box's vertical extent in root coordinates.
struct RowExtent {
  size_t index = 0;
  int top = 0;
  int bottom = 0;
};

// The row a page up (or down) moves to, over the shown data rows in order and the table's scrollable area;
// none when no data row is shown.
std::optional<size_t> PageUpRow(const std::vector<RowExtent>& rows, int viewTop, int viewBottom);
std::optional<size_t> PageDownRow(const std::vector<RowExtent>& rows, int viewTop, int viewBottom);

}  // namespace grid_rules
