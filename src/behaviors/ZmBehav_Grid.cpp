/*
 * Makes an HTML table act as a list. Mouse and key events enter through handle_mouse and on_key,
 * and a press or key that picks a row ends in SetCurrentRow, which updates the row states and then
 * notifies the window. Current, checked and anchor are states on the row elements, while the sort
 * column, direction and checked count are kept in the behaviour object. A saved layout is loaded
 * in attached and written back in detached. Row numbers are child indexes of the table, so the
 * fixed header rows come first and the data rows start at GetFixedRows.
 */
#include "behaviors/ZmBehav_Grid.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "behaviors/GridElementHelpers.h"
#include "behaviors/GridLayoutRecord.h"
#include "behaviors/GridRowRules.h"
#include "crt/Format.h"
#include "crt/LeadingNumber.h"
#include "htmlui/ZmApp.h"
#include "scan/ScanElementHelpers.h"
#include "win32/VirtualKeys.h"

using htmlayout::dom::element;

namespace {

// How near to a header cell's left or right edge a click may fall and still count as on the edge,
// which does not sort.
constexpr int kHeaderEdge = 5;
constexpr UINT kKeyA = 0x41;
// Saved in place of a width when a header cell has no box to measure.
constexpr int kMissingWidth = 100;

bool HasAttribute(const element& he, const char* name) { return he.get_attribute(name) != nullptr; }

// Both layout functions read the header cells from child 0, so a table without a fixed row is left
// out even when it is sortable or resizable.
bool KeepsLayout(const element& table) {
  return ZmBehav_Grid::GetFixedRows(table) > 0 && (HasAttribute(table, "sortable") || HasAttribute(table, "resizable"));
}

// The name of the table's saved layout; empty when the table has no id.
std::u16string LayoutName(const element& table) {
  const char16_t* id = table.get_attribute("id");
  return id != nullptr ? GridLayoutValueName(id) : std::u16string();
}

std::vector<element> HeaderCells(const element& table) {
  std::vector<element> cells;
  const element header = table.child(0);
  for (UINT i = 0; i < header.children_count(); ++i) {
    cells.push_back(header.child(i));
  }
  return cells;
}

// One flag for each child, header rows included, so a position in the list is also a child index
// of the table.
grid_rules::Hidden HiddenRows(const element& table) {
  grid_rules::Hidden hidden;
  for (UINT i = 0; i < table.children_count(); ++i) {
    hidden.push_back(ZmBehav_Grid::IsElementHidden(table.child(i)));
  }
  return hidden;
}

std::optional<size_t> IndexOf(const element& row) {
  return row.is_valid() ? std::optional<size_t>(row.index()) : std::nullopt;
}

// The shown data rows and where they are, in order.
std::vector<grid_rules::RowExtent> ShownDataRows(const element& table) {
  std::vector<grid_rules::RowExtent> rows;
  const UINT count = table.children_count();
  for (UINT i = static_cast<UINT>(ZmBehav_Grid::GetFixedRows(table)); i < count; ++i) {
    const element row = table.child(i);
    if (ZmBehav_Grid::IsElementHidden(row)) {
      continue;
    }
    if (const std::optional<RECT> box = ElementLocation(row, ROOT_RELATIVE | BORDER_BOX)) {
      // The extent carries the child index, not its place in this list: with one fixed row and row
      // 2 hidden, the entries are 1, 3, 4. PageToRow can therefore pass its result straight to
      // child().
      rows.push_back({i, box->top, box->bottom});
    }
  }
  return rows;
}

// The ancestor of `he` (or `he` itself) whose parent is the container; invalid when none.
element ChildOfContainer(HELEMENT container, HELEMENT he) {
  if (container == nullptr || he == nullptr) {
    return {};
  }
  // Only the direct parent is compared. GetRow and GetCell do the climbing by calling themselves
  // with the parent.
  const element up = element(he).parent();
  if (!up.is_valid()) {
    return {};
  }
  return up == element(container) ? element(he) : element();
}

}  // namespace

ZmBehav_Grid::ZmBehav_Grid() : ZmBehav_Grid("ZmBehav_Grid", kGridEvents) {}

// The grid's own events are always added, so a subclass names only its extra ones and cannot lose
// mouse or key handling by leaving them out.
ZmBehav_Grid::ZmBehav_Grid(const char* name, UINT subscription) : ZmBehav(name, subscription | kGridEvents) {}

int ZmBehav_Grid::GetFixedRows(HELEMENT table) {
  const char16_t* value = table != nullptr ? element(table).get_attribute("fixedrows") : nullptr;
  return _wtoi(value);
}

// The mere presence of "hidden" counts, whatever its value; otherwise only a display of exactly
// "none" hides the element.
bool ZmBehav_Grid::IsElementHidden(HELEMENT he) {
  const element it(he);
  const char16_t* display = it.get_style_attribute("display");
  return HasAttribute(it, "hidden") || (display != nullptr && std::u16string_view(display) == u"none");
}

bool ZmBehav_Grid::IsMultiple(HELEMENT table) { return HasAttribute(table, "multiple"); }

element ZmBehav_Grid::GetTable(HELEMENT he) {
  const element from(he);
  if (!from.is_valid()) {
    return {};
  }
  // The behaviour may sit on the table itself or on an element around it; in the second case the
  // first table inside is used.
  return from.test("table") ? from : from.find_first("table");
}

void ZmBehav_Grid::attached(HELEMENT he) {
  sortColumn_ = -1;
  checkedCount_ = 0;
  const element table = GetTable(he);
  if (!table.is_valid() || !KeepsLayout(table)) {
    return;
  }
  // The page can name the first sort column with a "current" header cell; a saved layout, loaded
  // next, overrides it.
  const element marked = table.child(0).find_first("th[current]");
  sortColumn_ = marked.is_valid() ? static_cast<int>(marked.index()) : -1;
  // Has to come before the header is marked, as it can replace both the sort column and the
  // direction that the mark shows.
  RestoreLayout(table);
  const std::vector<element> cells = HeaderCells(table);
  // A saved column may lie beyond the cells the table has now, so it is checked before indexing.
  // Only the header is marked here; the rows are not sorted.
  if (sortColumn_ >= 0 && static_cast<size_t>(sortColumn_) < cells.size()) {
    MarkSortedHeader(cells[static_cast<size_t>(sortColumn_)]);
  }
}

void ZmBehav_Grid::RestoreLayout(HELEMENT he) {
  element table(he);
  const std::u16string name = LayoutName(table);
  ZmApp* app = GetZmApp();
  GridLayoutRecord::Bytes bytes{};
  // Without an id, an application object or a stored value, the widths and the sort settings stay
  // as they were.
  if (name.empty() || app == nullptr || app->LoadUiValue(name.c_str(), bytes.data(), GridLayoutRecord::kBytes) != 0) {
    return;
  }
  const GridLayoutRecord record = GridLayoutRecord::Decode(bytes);
  std::vector<element> cells = HeaderCells(table);
  // The cell count is passed in because the loop below indexes the cells by this result, which
  // must not be longer than they are.
  const std::vector<std::u16string> widths = RestoredWidthStyles(record, cells.size());
  for (size_t i = 0; i < widths.size(); ++i) {
    cells[i].set_style_attribute("width", widths[i].c_str());
  }
  sortColumn_ = record.sortColumn;
  ascending_ = !record.descending;
  table.update(true);
}

void ZmBehav_Grid::detached(HELEMENT he) {
  ZmBehav::detached(he);
  const element table = GetTable(he);
  if (table.is_valid() && KeepsLayout(table)) {
    SaveLayout(table);
  }
}

void ZmBehav_Grid::SaveLayout(HELEMENT he) {
  const element table(he);
  const std::u16string name = LayoutName(table);
  ZmApp* app = GetZmApp();
  if (name.empty() || app == nullptr) {
    return;
  }
  GridLayoutRecord record;
  const std::vector<element> cells = HeaderCells(table);
  // Columns past the record's fixed capacity are not remembered.
  for (size_t i = 0; i < cells.size() && i < GridLayoutRecord::kColumns; ++i) {
    // The content box leaves out padding and borders, as the CSS width set again by RestoreLayout
    // does by default.
    const std::optional<RECT> box = ElementLocation(cells[i], CONTENT_BOX | ROOT_RELATIVE);
    record.widths[i] = box ? box->right - box->left : kMissingWidth;
  }
  record.sortColumn = sortColumn_;
  record.descending = !ascending_;
  const GridLayoutRecord::Bytes bytes = record.Encode();
  app->SaveUiValue(name.c_str(), bytes.data(), GridLayoutRecord::kBytes);
}

// The checked state is also how OnHeaderClick finds the sorted column again, so state and
// "sortdir" have to be set and removed together.
void ZmBehav_Grid::MarkSortedHeader(HELEMENT he) {
  element cell(he);
  cell.set_state(STATE_CHECKED, 0, false);
  cell.set_attribute("sortdir", ascending_ ? u"up" : u"down");
}

void ZmBehav_Grid::OnHeaderClick(HELEMENT table, HELEMENT cell) {
  const element grid(table);
  if (!grid.is_valid() || cell == nullptr || !HasAttribute(grid, "sortable")) {
    return;
  }
  element previous = grid.find_first("th:checked");
  // Only a second click on the same column turns the direction round; another column takes over
  // the present one. Column 2 clicked twice goes from ascending to descending, and a click on
  // column 0 then sorts that descending too.
  if (previous == element(cell)) {
    ascending_ = !ascending_;
  }
  // The old mark goes before the new one is set: when both are the same cell, the other order
  // would wipe the fresh mark.
  if (previous.is_valid()) {
    previous.set_state(0, STATE_CHECKED, true);
    previous.remove_attribute("sortdir");
  }
  MarkSortedHeader(cell);
  element(cell).update();
  sortColumn_ = static_cast<int>(element(cell).index());
  // Taken before sorting; the handle stays with the row element, so it can be scrolled to wherever
  // the sort has put it.
  const element current = GetCurrentRow(table);
  SortRows(table, sortColumn_);
  if (current.is_valid()) {
    ScrollRowIntoView(current);
  }
}

int ZmBehav_Grid::row_sorter::compare(const element& first, const element& second) {
  if (!first.is_valid() || !second.is_valid()) {
    // Rows that cannot be read count as equal.
    return 0;
  }
  const auto column = static_cast<UINT>(column_);
  // A missing cell compares as empty text and so comes first in ascending order.
  const std::u16string left = first.child(column).is_valid() ? first.child(column).text() : std::u16string();
  const std::u16string right = second.child(column).is_valid() ? second.child(column).text() : std::u16string();
  // This is a text comparison, not a numeric one: "10" comes before "9" because '1' is less than
  // '9'.
  const int order = left.compare(right);
  const int sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
  return ascending_ ? sign : -sign;
}

void ZmBehav_Grid::SortRows(HELEMENT table, int column) {
  element grid(table);
  if (!grid.is_valid() || column < 0) {
    return;
  }
  row_sorter order(column, ascending_);
  // Starting at the first data row keeps the fixed header rows in place.
  grid.sort(order, GetFixedRows(table), static_cast<int>(grid.children_count()));
  RedrawRootOf(grid);
}

void ZmBehav_Grid::RemoveCheckedRows(HELEMENT) {}

void ZmBehav_Grid::ScrollRowIntoView(HELEMENT row) {
  if (row != nullptr) {
    HTMLayoutScrollToView(row, 0);
  }
}

// Climbs from the element until its parent is the table. A span in a td in a tr goes span, td, tr
// and yields the tr. The table itself, or an element outside it, gives an invalid element. In a
// nested table the climb goes on to the outer table's row.
element ZmBehav_Grid::GetRow(HELEMENT table, HELEMENT he) {
  if (table == nullptr || he == nullptr || he == table) {
    return {};
  }
  if (element row = ChildOfContainer(table, he); row.is_valid()) {
    return row;
  }
  const element up = element(he).parent();
  return up.is_valid() ? GetRow(table, up) : element();
}

// The same climb as GetRow with the row as container; a hit on the row itself, outside its cells,
// gives an invalid element.
element ZmBehav_Grid::GetCell(HELEMENT row, HELEMENT he) {
  if (row == nullptr || he == nullptr || he == row) {
    return {};
  }
  if (element cell = ChildOfContainer(row, he); cell.is_valid()) {
    return cell;
  }
  const element up = element(he).parent();
  return up.is_valid() ? GetCell(row, up) : element();
}

void ZmBehav_Grid::SetRowChecked(HELEMENT row, bool on) {
  element it(row);
  if (!it.is_valid()) {
    return;
  }
  // The count moves only when the state really changes, so checking a row twice, as SetCurrentRow
  // does with Control held, counts it once. Setting the checked state on a row directly would put
  // the count out of step.
  const bool checked = it.get_state(STATE_CHECKED);
  if (on && !checked) {
    ++checkedCount_;
    it.set_state(STATE_CHECKED, 0, false);
  } else if (!on && checked) {
    --checkedCount_;
    it.set_state(0, STATE_CHECKED, false);
  }
}

// With checkAll it checks every data row instead of clearing. Single-selection tables are left
// untouched in both cases.
void ZmBehav_Grid::ClearCheckedRows(HELEMENT table, bool checkAll) {
  const element grid(table);
  if (!grid.is_valid() || !IsMultiple(table)) {
    return;
  }
  if (!checkAll) {
    for (const element& row : grid.find_all("tr:checked")) {
      SetRowChecked(row, false);
    }
    return;
  }
  // Header rows are no items: checking all checks the data rows alone, and only they are counted.
  const UINT count = grid.children_count();
  // A negative "fixedrows" would become a huge unsigned start index, so it is held at 0.
  for (UINT i = static_cast<UINT>(std::max(GetFixedRows(table), 0)); i < count; ++i) {
    if (const element row = grid.child(i); row.test("tr")) {
      SetRowChecked(row, true);
    }
  }
}

size_t ZmBehav_Grid::GetAnchorIndex(HELEMENT table) {
  const element anchor = element(table).find_first("tr:anchor");
  // Without an anchor a range is measured from index 0.
  return anchor.is_valid() ? anchor.index() : 0;
}

void ZmBehav_Grid::SetAnchor(HELEMENT table, size_t index) {
  const element grid(table);
  // The old anchor is cleared first, which keeps a single anchor for GetAnchorIndex to find.
  if (element old = grid.find_first("tr:anchor"); old.is_valid()) {
    old.set_state(0, STATE_ANCHOR, false);
  }
  if (element row = grid.child(static_cast<UINT>(index)); row.is_valid()) {
    row.set_state(STATE_ANCHOR, 0, false);
  }
}

// Checks the rows between the anchor and the index without moving the anchor, so the next Shift
// selection is measured from the same row.
void ZmBehav_Grid::SelectRange(HELEMENT table, size_t index) {
  const element grid(table);
  const auto fixed = static_cast<size_t>(std::max(GetFixedRows(table), 0));
  for (size_t row : grid_rules::RangeRows(HiddenRows(grid), fixed, index, GetAnchorIndex(table))) {
    SetRowChecked(grid.child(static_cast<UINT>(row)), true);
  }
}

void ZmBehav_Grid::SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool, HELEMENT) {
  element grid(table);
  element it(row);
  if (!grid.is_valid() || !it.is_valid()) {
    return;
  }
  if (IsMultiple(table)) {
    grid.update();
    // Shift replaces the checked rows by the range from the anchor. With no row hidden, a click on
    // row 3 and a Shift click on row 6 check 3 to 6; a Shift click on row 2 then leaves 2 to 3
    // checked.
    if (keyStates & SHIFT_KEY_PRESSED) {
      ClearCheckedRows(table, false);
      SelectRange(table, it.index());
    } else if (keyStates & CONTROL_KEY_PRESSED) {
      // Control adds the row to those already checked and makes it the new anchor.
      SetRowChecked(row, true);
      SetAnchor(table, it.index());
    } else {
      ClearCheckedRows(table, false);
      SetAnchor(table, it.index());
    }
  } else if (element previous = GetCurrentRow(table); previous.is_valid()) {
    // Choosing the current row again must not uncheck it, as that would drop and raise the checked
    // count for nothing.
    if (previous != it) {
      previous.set_state(0, STATE_CURRENT, false);
      SetRowChecked(previous, false);
    }
    previous.update();
  }
  it.set_state(STATE_CURRENT, 0, false);
  SetRowChecked(row, true);
  it.update();
  RedrawRootOf(grid);
  // Sent last, when states and count already describe the new selection. It is also sent when the
  // same row is chosen again.
  NotifyParentWindow(table);
}

void ZmBehav_Grid::NotifyParentWindow(HELEMENT table) {
  const element grid(table);
  // A table has to ask for the message with this attribute; without it, selection changes stay
  // silent.
  if (grid.is_valid() && HasAttribute(grid, "notify_parent_wnd")) {
    SendCommandToWindow(grid.parent(), kCommandCodeDefaultRoute, kSelectionChangedData);
  }
}

bool ZmBehav_Grid::IsRowButtonChecked(HELEMENT row) {
  const element button = element(row).find_first("button");
  return button.is_valid() && button.get_state(STATE_CHECKED);
}

// Sets the first button of each checked row to the same state and sends one notification after the
// last, not one per row.
void ZmBehav_Grid::SetCheckedRowButtons(HELEMENT table, bool on) {
  for (const element& row : element(table).find_all("tr:checked")) {
    if (element button = row.find_first("button"); button.is_valid()) {
      SwitchState(button, STATE_CHECKED, on, true);
    }
  }
  NotifyParentWindow(table);
}

void ZmBehav_Grid::SetColumnVisible(HELEMENT table, int column, bool hidden, bool update) {
  element grid(table);
  if (!grid.is_valid()) {
    return;
  }
  // Header and data cells are matched together, so a column disappears as a whole. Column 2 gives
  // "td:nth-child(2), th:nth-child(2)".
  const std::string selector = crt::FormatA("td:nth-child(%d), th:nth-child(%d)", column, column);
  for (element& cell : grid.find_all(selector.c_str())) {
    cell.set_style_attribute("display", hidden ? u"none" : u"block");
  }
  // A caller that changes several columns can pass false and update once at the end.
  if (update) {
    grid.update();
  }
}

void ZmBehav_Grid::OnPropertyListEvent(HELEMENT, HELEMENT, UINT, UINT_PTR) {}

void ZmBehav_Grid::ReleasePropertyListElement(element) {}

int ZmBehav_Grid::HitTestHeader(HELEMENT table, HELEMENT target, HELEMENT row, int x) {
  if (row == nullptr || static_cast<int>(element(row).index()) >= GetFixedRows(table)) {
    return 0;
  }
  const element cell = GetCell(row, target);
  const std::optional<RECT> box = ElementLocation(cell, ROOT_RELATIVE | MARGIN_BOX);
  if (!box) {
    return 0;
  }
  // For a cell from 100 to 180, x = 103 gives 1 (3 < 5), x = 177 gives 2 (3 < 5), and x = 105 or
  // 175 gives 3, as a distance of exactly 5 is already inside. The left edge is tested first and
  // so wins in a very narrow cell.
  if (x - box->left < kHeaderEdge) {
    return 1;
  }
  return box->right - x < kHeaderEdge ? 2 : 3;
}

BOOL ZmBehav_Grid::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  const element table = GetTable(he);
  if (!table.is_valid()) {
    return FALSE;
  }
  const element row = GetRow(table, params.target);
  const bool mainOrSecond = params.button_state == MAIN_MOUSE_BUTTON || params.button_state == PROP_MOUSE_BUTTON;
  // The HANDLED flag means an element inside the row, such as a button, has already taken the
  // event. The row still has to follow it, so this is tested before the plain events.
  if (row.is_valid() && mainOrSecond && (params.cmd == (MOUSE_UP | HANDLED) || params.cmd == (MOUSE_DOWN | HANDLED))) {
    return HandleInnerHandledPress(table, row, params);
  }
  if (params.button_state != MAIN_MOUSE_BUTTON ||
      (params.cmd != MOUSE_MOVE && params.cmd != MOUSE_DOWN && params.cmd != MOUSE_DCLICK)) {
    return FALSE;
  }
  if (!row.is_valid()) {
    return TRUE;
  }
  return HandleMainButton(he, table, row, params);
}

BOOL ZmBehav_Grid::HandleInnerHandledPress(HELEMENT table, HELEMENT row, const MOUSE_PARAMS& params) {
  const element it(row);
  if (params.cmd == (MOUSE_UP | HANDLED)) {
    // After the release, the clicked element's new state is copied to the buttons of all checked
    // rows, provided its own row is among them.
    if (it.get_state(STATE_CHECKED)) {
      SetCheckedRowButtons(table, element(params.target).get_state(STATE_CHECKED));
    }
  } else if (!it.get_state(STATE_CHECKED) && static_cast<int>(it.index()) >= GetFixedRows(table)) {
    SetCurrentRow(table, row, params.alt_state, false, params.target);
  }
  return FALSE;
}

BOOL ZmBehav_Grid::HandleMainButton(HELEMENT he, HELEMENT table, HELEMENT row, const MOUSE_PARAMS& params) {
  if (params.cmd == MOUSE_MOVE) {
    return TRUE;
  }
  // The pointer and the cell are both taken in document coordinates.
  const int hit = HitTestHeader(table, params.target, row, params.pos_document.x);
  // Clicks on a cell's edges are consumed but do not sort; only the inside does.
  if (hit != 0) {
    if (hit == 3) {
      OnHeaderClick(table, GetCell(row, params.target));
    }
    return TRUE;
  }
  // Reached by a fixed row when the click hit no measurable cell; such a row must not become the
  // current one.
  if (static_cast<int>(element(row).index()) < GetFixedRows(table)) {
    return TRUE;
  }
  const bool doubleClick = params.cmd == MOUSE_DCLICK;
  SetCurrentRow(table, row, params.alt_state, doubleClick, params.target);
  if (doubleClick) {
    // The event carries the data row's number counted from 0: child index 4 with one fixed row
    // gives 3. It is posted, so its handlers run after this one has returned.
    const auto reason = static_cast<int>(element(row).index()) - GetFixedRows(table);
    element(he).post_event(TABLE_ROW_DBL_CLICK, static_cast<UINT_PTR>(reason), row);
  }
  return TRUE;
}

BOOL ZmBehav_Grid::on_key(HELEMENT he, HELEMENT, UINT event, UINT code, UINT keyStates) {
  if (event != KEY_DOWN) {
    return FALSE;
  }
  const element table = GetTable(he);
  if (!table.is_valid()) {
    return FALSE;
  }
  switch (code) {
    case VK_SPACE:
      if (const element checked = table.find_first("tr:checked"); checked.is_valid()) {
        // The first checked row decides for all: if its button is on, all go off, otherwise all go
        // on, so mixed states become equal.
        SetCheckedRowButtons(table, !IsRowButtonChecked(checked));
      }
      return TRUE;
    case VK_PRIOR:
    case VK_NEXT:
      PageToRow(table, code, keyStates);
      return TRUE;
    case VK_END:
    case VK_HOME:
    case VK_UP:
    case VK_DOWN:
      MoveToRow(table, code, keyStates);
      return TRUE;
    case kKeyA:
      // A plain A, or Ctrl+A in a single-selection table, is reported as unhandled and stays
      // available to others.
      if ((keyStates & CONTROL_KEY_PRESSED) == 0 || !IsMultiple(table)) {
        return FALSE;
      }
      ClearCheckedRows(table, true);
      NotifyParentWindow(table);
      return TRUE;
    default:
      return FALSE;
  }
}

void ZmBehav_Grid::MoveToRow(HELEMENT table, UINT code, UINT keyStates) {
  const element grid(table);
  const grid_rules::Hidden hidden = HiddenRows(grid);
  const auto fixed = static_cast<size_t>(std::max(GetFixedRows(table), 0));
  // Empty when there is no current row; the rules for the row above and below receive that as it
  // is.
  const std::optional<size_t> current = IndexOf(GetCurrentRow(table));
  std::optional<size_t> next;
  switch (code) {
    case VK_HOME:
      next = grid_rules::HomeRow(hidden, fixed);
      break;
    case VK_END:
      next = grid_rules::EndRow(hidden, fixed);
      break;
    case VK_UP:
      next = grid_rules::RowAbove(hidden, fixed, current);
      break;
    default:
      next = grid_rules::RowBelow(hidden, fixed, current);
      break;
  }
  // With no row to go to, the selection stays and no notification is sent.
  if (next) {
    SetCurrentRow(table, grid.child(static_cast<UINT>(*next)), keyStates, false, nullptr);
  }
}

void ZmBehav_Grid::PageToRow(HELEMENT table, UINT code, UINT keyStates) {
  // Measured relative to the root like the extents from ShownDataRows, so the two can be compared
  // directly.
  const std::optional<RECT> view = ElementLocation(table, ROOT_RELATIVE | SCROLLABLE_AREA);
  if (!view) {
    return;
  }
  const std::vector<grid_rules::RowExtent> rows = ShownDataRows(table);
  const std::optional<size_t> next = code == VK_PRIOR ? grid_rules::PageUpRow(rows, view->top, view->bottom)
                                                      : grid_rules::PageDownRow(rows, view->top, view->bottom);
  if (next) {
    SetCurrentRow(table, element(table).child(static_cast<UINT>(*next)), keyStates, false, nullptr);
  }
}
