/*
 * Shows a window of page_ items starting at first_ in a fixed set of row elements. Layout events
 * and resizing go to RenderVisibleRows, which works out the page size, adds or removes row
 * elements and refills them when the page changes. Scrolling, keys, sorting and removal change
 * first_, current_ or the items and then call FillRows and UpdateScrollbar. Row elements are
 * reused, so an element's meaning follows from its index and first_. Code that moves the window
 * must set first_ before it maps between elements and items, and refill the rows afterwards.
 */
#include "behaviors/ZmBehav_V_Grid.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "behaviors/GridElementHelpers.h"
#include "behaviors/VGridRules.h"
#include "crt/CaseFold.h"
#include "scan/ScanElementHelpers.h"
#include "win32/VirtualKeys.h"

using htmlayout::dom::element;

namespace {

// The header may be this many pixels wider than the table before RenderVisibleRows gives up a row
// for it.
constexpr int kHeaderOverflowSlack = 3;
constexpr UINT kRowSearchDepth = 4;

int Height(HELEMENT he, UINT box) {
  const std::optional<RECT> area = ElementLocation(he, ROOT_RELATIVE | box);
  return area ? area->bottom - area->top : 0;
}

int Width(HELEMENT he, UINT box) {
  const std::optional<RECT> area = ElementLocation(he, ROOT_RELATIVE | box);
  return area ? area->right - area->left : 0;
}

// A negative count from the base class is treated as no header rows, which keeps the index
// arithmetic and the casts to UINT below valid.
int FixedRows(HELEMENT table) { return std::max(ZmBehav_Grid::GetFixedRows(table), 0); }

// The vertical distance from one data row to the next.
int RowPitch(const element& firstDataRow) {
  // A first cell 21 high gives a pitch of 20. When the cell yields nothing usable, the row's own
  // height less 2 is taken; that can still be zero or less, so the caller must check before
  // dividing by it.
  const int cell = Height(firstDataRow.child(0), BORDER_BOX) - 1;
  return cell > 0 ? cell : Height(firstDataRow, BORDER_BOX) - 2;
}

// With no fixed rows this is 0, and RenderVisibleRows then does no layout: the grid relies on
// having a header.
int HeaderHeight(const element& table) {
  int height = 0;
  for (int i = 0; i < FixedRows(table); ++i) {
    height += Height(table.child(static_cast<UINT>(i)), CONTENT_BOX);
  }
  return height;
}

// Returns 0 when the element is not found, so MoveFocusToRow falls back to the first focusable
// element of the target row.
size_t PositionIn(const std::vector<element>& elements, const element& wanted) {
  const auto found = std::find(elements.begin(), elements.end(), wanted);
  return found == elements.end() ? 0 : static_cast<size_t>(found - elements.begin());
}

}  // namespace

ZmBehav_V_Grid::ZmBehav_V_Grid() : ZmBehav_V_Grid("ZmBehav_V_Grid", kVGridEvents) {}

ZmBehav_V_Grid::ZmBehav_V_Grid(const char* name, UINT subscription) : ZmBehav_Grid(name, subscription) {}

void ZmBehav_V_Grid::attached(HELEMENT he) {
  ZmBehav_Grid::attached(he);
  first_ = 0;
  // A page of 0 makes the next successful layout see a changed page size and fill the rows without
  // being forced.
  page_ = 0;
}

void ZmBehav_V_Grid::detached(HELEMENT he) {
  ZmBehav_Grid::detached(he);
  templateRow_ = element();
  ClearRows();
}

void ZmBehav_V_Grid::ClearRows() { GetRows().clear(); }

ZmBehav_V_Grid::Items& ZmBehav_V_Grid::GetRows() { return items_; }

CVGridRow* ZmBehav_V_Grid::GetRowData(HELEMENT row) {
  const element it(row);
  if (!it.is_valid()) {
    return nullptr;
  }
  // A header row shows no item, however far the window has scrolled.
  const int onPage = static_cast<int>(it.index()) - FixedRows(it.parent());
  return onPage >= 0 && IsItemIndex(first_ + onPage) ? GetRows()[static_cast<size_t>(first_ + onPage)].get() : nullptr;
}

element ZmBehav_V_Grid::GetRowElement(HELEMENT table, int index) {
  // The inverse of GetRowData. An index of -1, meaning no current item, gives a negative position
  // and so an invalid element.
  const int onPage = index - first_;
  if (table == nullptr || onPage < 0 || onPage >= page_) {
    return {};
  }
  return element(table).child(static_cast<UINT>(FixedRows(table) + onPage));
}

element ZmBehav_V_Grid::FindVScrollbar(HELEMENT he) {
  return he != nullptr ? element(he).find_first("widget[type='vscrollbar']") : element();
}

// The copy is taken once and kept until the grid is detached, so new rows can be made from it
// whatever the live rows hold by then.
void ZmBehav_V_Grid::EnsureTemplateRow(HELEMENT table) {
  if (!templateRow_.is_valid()) {
    if (const element firstData = element(table).child(static_cast<UINT>(FixedRows(table))); firstData.is_valid()) {
      templateRow_ = firstData.clone();
    }
  }
}

// Expects the rows to be direct children of the table, header rows first. Rows are added and
// destroyed at the end, so those that stay keep their index. A wanted count of zero or less is
// allowed and leaves one data row; without a template no rows are added.
void ZmBehav_V_Grid::MatchRowElements(HELEMENT table, int wanted) {
  element grid(table);
  const int fixed = FixedRows(table);
  int rows = static_cast<int>(grid.children_count()) - fixed;
  if (rows < wanted) {
    EnsureTemplateRow(table);
    for (; rows < wanted && templateRow_.is_valid(); ++rows) {
      grid.append(templateRow_.clone());
    }
  }
  // One data row element always stays: it is what the next layout measures.
  for (; rows > wanted && static_cast<int>(grid.children_count()) > fixed + 1; --rows) {
    grid.child(grid.children_count() - 1).destroy();
  }
}

void ZmBehav_V_Grid::RenderVisibleRows(HELEMENT he, bool force) {
  const element viewport(he);
  const element table = GetTable(he);
  const int viewHeight = Height(he, SCROLLABLE_AREA);
  if (!table.is_valid() || viewHeight <= 0) {
    return;
  }
  // A header wider than the table costs one row of the page. With a view of 310, a header of 30
  // and a pitch of 20, the page is 280 / 20 = 14 rows, or 13 when the header overflows.
  const int flag = Width(table.child(0), BORDER_BOX) > Width(table, SCROLLABLE_AREA) + kHeaderOverflowSlack ? 1 : 0;
  const int headerHeight = HeaderHeight(table);
  const element firstDataRow = table.child(static_cast<UINT>(FixedRows(table)));
  if (headerHeight <= 0 || !firstDataRow.is_valid()) {
    return;
  }
  const int pitch = RowPitch(firstDataRow);
  if (pitch <= 0) {
    return;
  }
  const int before = page_;
  const int page = (viewHeight - headerHeight) / pitch;
  MatchRowElements(table, page - flag);
  page_ = std::max(page - flag, 0);
  if (page_ != before || force) {
    // After the page grows, the window may run past the last item. With 100 items, first_ at 90
    // and a page of 14, the excess is 4 and first_ drops to 86, which fills the page again. With
    // fewer items than rows, first_ stops at 0.
    const int excess = first_ + page_ - Count();
    if (excess > 0 && first_ != 0) {
      first_ = std::max(first_ - excess, 0);
    }
    RedrawRootOf(viewport);
    UpdateScrollbar(he);
    FillRows(he, 0);
  }
  RedrawRootOf(viewport);
}

void ZmBehav_V_Grid::FillRows(HELEMENT he, int) {
  const element table = GetTable(he);
  if (!table.is_valid()) {
    return;
  }
  EnsureTemplateRow(table);
  const bool single = !IsMultiple(table);
  int index = first_;
  for (element row = table.child(static_cast<UINT>(FixedRows(table))); row.is_valid();
       row = row.next_sibling(), ++index) {
    if (!IsItemIndex(index)) {
      // Rows past the last item lose "p", so that "tr[p]" in ClearCheckedRows passes over them,
      // and lose the marks of the item they showed before.
      row.remove_attribute("p");
      row.set_state(0, STATE_CURRENT | STATE_CHECKED, true);
      continue;
    }
    const CVGridRow& item = *GetRows()[static_cast<size_t>(index)];
    item.FillCells(row);
    if (index == current_) {
      row.set_state(STATE_CURRENT | STATE_CHECKED, 0, true);
    } else {
      // The element may have shown the current item before the scroll, so that state must be
      // cleared. In a multiple-selection grid other rows can be checked too, so there the checked
      // state stays as FillCells left it.
      row.set_state(0, single ? UINT{STATE_CURRENT | STATE_CHECKED} : UINT{STATE_CURRENT}, true);
    }
    SetPtrAttribute(row, &item);
  }
}

void ZmBehav_V_Grid::UpdateScrollbar(HELEMENT he) {
  element bar = FindVScrollbar(he);
  if (!bar.is_valid()) {
    return;
  }
  SCROLLBAR_VALUE_PARAMS values;
  values.methodID = SCROLL_BAR_SET_VALUE;
  values.value = first_;
  values.min_value = 0;
  // The maximum never falls below the end of the window, so the bar's range stays valid when there
  // are fewer items than rows.
  values.max_value = std::max(Count(), first_ + page_);
  values.page_value = page_;
  values.step_value = 1;
  bar.call_behavior_method(&values);
  bar.set_style_attribute("display", page_ < Count() ? u"block" : u"none");
  RedrawRootOf(bar);
}

void ZmBehav_V_Grid::Refresh(HELEMENT he) {
  UpdateScrollbar(he);
  FillRows(he, 0);
}

BOOL ZmBehav_V_Grid::on_scroll(HELEMENT he, HELEMENT, UINT event, INT position, BOOL vertical) {
  if (!vertical) {
    return FALSE;
  }
  // An empty result means the event is not a scroll the grid takes. A position equal to the
  // present one still counts as handled, but the rows are not refilled.
  const std::optional<int> first = vgrid_rules::Scroll({Count(), first_, page_}, event, position);
  if (!first) {
    return FALSE;
  }
  if (*first != first_) {
    first_ = *first;
    GetTable(he).update();
    FillRows(he, 0);
    UpdateScrollbar(he);
  }
  return TRUE;
}

void ZmBehav_V_Grid::on_size(HELEMENT he) { RenderVisibleRows(he, false); }

BOOL ZmBehav_V_Grid::handle_event(HELEMENT he, BEHAVIOR_EVENT_PARAMS& params) {
  if (params.cmd == kLayoutEvent) {
    RenderVisibleRows(he, false);
    return TRUE;
  }
  return ZmBehav_Grid::handle_event(he, params);
}

BOOL ZmBehav_V_Grid::handle_mouse(HELEMENT he, MOUSE_PARAMS& params) {
  if (params.cmd != MOUSE_WHEEL || params.wheel_delta == 0) {
    return ZmBehav_Grid::handle_mouse(he, params);
  }
  // The sum is not limited here; a wheel turn takes the same path as the scroll bar, and
  // vgrid_rules::Scroll settles the final position.
  const int position = first_ + vgrid_rules::WheelItems(params.wheel_delta);
  const BOOL scrolled = on_scroll(he, params.target, SCROLL_POS, position, TRUE);
  // A turn the grid took is not handed on: the engine would scroll again by the turn it was left.
  return ZmBehav_Grid::handle_mouse(he, params) || scrolled;
}

// Does nothing: row elements exist only for the page, and bringing another item into view takes a
// change of first_.
void ZmBehav_V_Grid::ScrollRowIntoView(HELEMENT) {}

void ZmBehav_V_Grid::SetRowChecked(HELEMENT row, bool on) {
  ZmBehav_Grid::SetRowChecked(row, on);
  // The base class deals with the element; the mark must also go on the item, because the element
  // shows a different item after a scroll.
  if (CVGridRow* item = GetRowData(row)) {
    item->checked = on;
  }
}

// Despite its name it checks every item when checkAll is true. Items are marked whether or not
// they are on the page, then the visible elements are brought into line. A single-selection grid
// is left untouched.
void ZmBehav_V_Grid::ClearCheckedRows(HELEMENT table, bool checkAll) {
  const element grid(table);
  if (!grid.is_valid() || !IsMultiple(table)) {
    return;
  }
  for (const std::unique_ptr<CVGridRow>& item : GetRows()) {
    item->checked = checkAll;
  }
  for (element& row : grid.find_all(checkAll ? "tr[p]" : "tr:checked")) {
    SwitchState(row, STATE_CHECKED, checkAll, false);
  }
  checkedCount_ = checkAll ? Count() : 0;
}

// Sets checkedCount_ instead of adding to it, so earlier marks have to be cleared first, as
// SetCurrentRow does. A range from 3 to 7 gives 5; an empty range, with its end before its start,
// gives 0. The indexes are used unchecked, so ItemRange must keep them within the items.
void ZmBehav_V_Grid::SelectRange(HELEMENT table, int index) {
  const vgrid_rules::Range range = vgrid_rules::ItemRange(Count(), index, anchor_);
  for (int i = range.from; i <= range.to; ++i) {
    GetRows()[static_cast<size_t>(i)]->checked = true;
    if (element row = GetRowElement(table, i); row.is_valid()) {
      row.set_state(STATE_CHECKED, 0, false);
    }
  }
  // The count is the range's, shown or not.
  checkedCount_ = std::max(range.to - range.from + 1, 0);
}

// A plain click makes the row current and the only checked one. Shift replaces the checked rows
// with the range between the anchor and the current item. Control toggles the row's checked mark
// and leaves it not current. Single-selection grids ignore Shift. The parent window is told last,
// when items, elements and counters have all been changed.
void ZmBehav_V_Grid::SetCurrentRow(HELEMENT table, HELEMENT row, UINT keyStates, bool, HELEMENT) {
  element it(row);
  // A row element past the end of the items shows nothing to select.
  if (table == nullptr || GetRowData(row) == nullptr) {
    return;
  }
  const bool control = (keyStates & CONTROL_KEY_PRESSED) != 0;
  const bool shift = (keyStates & SHIFT_KEY_PRESSED) != 0;
  if (!control) {
    // Worked out from first_, so callers that scroll must change first_ before they call this.
    current_ = first_ + static_cast<int>(it.index()) - FixedRows(table);
  }
  const bool multiple = IsMultiple(table);
  // Shift leaves the anchor alone, so successive Shift clicks all extend from the same item.
  if (multiple && !shift) {
    anchor_ = current_;
  }
  if (control && it.get_state(STATE_CURRENT)) {
    current_ = -1;
  }
  if (multiple) {
    // One row is current: the one that was keeps its checked mark but no longer answers "tr:current".
    if (element previous = GetCurrentRow(table); !control && previous.is_valid() && previous != it) {
      previous.set_state(0, STATE_CURRENT, false);
    }
    element(table).update();
    if (shift) {
      ClearCheckedRows(table, false);
      SelectRange(table, current_);
    } else if (control) {
      SetRowChecked(row, !it.get_state(STATE_CHECKED));
    } else {
      ClearCheckedRows(table, false);
      SetRowChecked(row, true);
    }
  } else {
    if (element previous = GetCurrentRow(table); previous.is_valid() && previous != it) {
      previous.set_state(0, STATE_CURRENT, false);
      // Goes through SetRowChecked so that the item loses its mark along with the element.
      SetRowChecked(previous, false);
      previous.update();
    }
    SetRowChecked(row, true);
  }
  SwitchState(it, STATE_CURRENT, !control, false);
  it.update();
  RedrawRootOf(it);
  NotifyParentWindow(table);
}

bool ZmBehav_V_Grid::CompareRows(const CVGridRow* a, const CVGridRow* b) {
  if (a == nullptr || b == nullptr || sortColumn_ < 0) {
    return false;
  }
  const auto column = static_cast<size_t>(sortColumn_);
  if (column >= a->texts.size() || column >= b->texts.size()) {
    return false;
  }
  const int order = crt::CompareIgnoreAsciiCase(a->texts[column], b->texts[column]);
  // Equal texts give false in both directions, as a strict ordering requires, so the stable sort
  // keeps their order whether ascending or descending.
  return ascending_ ? order < 0 : order > 0;
}

void ZmBehav_V_Grid::SortData() {
  if (sortColumn_ < 0) {
    return;
  }
  // A merge sort, stable and safe with items the comparison cannot order.
  Items& items = GetRows();
  // Only the owning pointers move; the items keep their addresses, so pointers handed to row
  // elements stay valid. The comparison goes through the virtual CompareRows, so a subclass can
  // change the order.
  std::stable_sort(items.begin(), items.end(),
                   [this](const std::unique_ptr<CVGridRow>& a, const std::unique_ptr<CVGridRow>& b) {
                     return CompareRows(a.get(), b.get());
                   });
}

// The column argument is unused: sortColumn_ and ascending_ must be set beforehand. The selection
// is dropped because current_ is a position, which stands for a different item after the sort.
void ZmBehav_V_Grid::SortRows(HELEMENT table, int) {
  const element viewport = element(table).parent();
  SortData();
  current_ = -1;
  checkedCount_ = 0;
  ClearCheckedRows(table, false);
  NotifyParentWindow(table);
  FillRows(viewport, 1);
  UpdateScrollbar(viewport);
}

void ZmBehav_V_Grid::RemoveCheckedRows(HELEMENT table) {
  if (table == nullptr) {
    return;
  }
  Items& items = GetRows();
  // Moves the unchecked items to the front in their old order, leaving the checked ones as a tail
  // to cut off. The number removed is taken before the erase; Count() in the call to Removed is
  // already the new size.
  const auto kept = std::stable_partition(items.begin(), items.end(),
                                          [](const std::unique_ptr<CVGridRow>& item) { return !item->checked; });
  const auto removed = static_cast<int>(items.end() - kept);
  items.erase(kept, items.end());
  const vgrid_rules::AfterRemoval after = vgrid_rules::Removed({Count(), first_, page_}, current_, removed);
  first_ = after.first;
  current_ = after.current;
  // Every checked item has been erased, so the new current item is the only one to be checked. It
  // is marked directly because it may lie off the page, where no element stands for it.
  if (IsItemIndex(current_)) {
    items[static_cast<size_t>(current_)]->checked = true;
  }
  checkedCount_ = IsItemIndex(current_) ? 1 : 0;
  const element viewport = element(table).parent();
  // The rows must be refilled before one of them is made current, since until then they may carry
  // pointers to erased items.
  FillRows(viewport, 0);
  UpdateScrollbar(viewport);
  if (const element row = GetRowElement(table, current_); row.is_valid()) {
    SetCurrentRow(table, row, 0, false, nullptr);
  }
  NotifyParentWindow(table);
}

// Keeps the focus in the same place across rows: from the second focusable element of one row it
// goes to the second of the next. If the other row has fewer, the focus stays put but the key
// still counts as handled. Moving up stops at the header.
bool ZmBehav_V_Grid::MoveFocusToRow(HELEMENT row, HELEMENT focus, bool down) {
  const element from(row);
  const element to = down ? from.next_sibling() : from.prev_sibling();
  if (!to.is_valid() || (!down && static_cast<int>(to.index()) < FixedRows(from.parent()))) {
    return false;
  }
  const size_t position = PositionIn(from.find_all("*:focusable"), element(focus));
  std::vector<element> targets = to.find_all("*:focusable");
  if (position < targets.size()) {
    targets[position].set_state(STATE_FOCUS | STATE_TABFOCUS, 0, true);
  }
  return true;
}

bool ZmBehav_V_Grid::MoveFocusInRow(HELEMENT he, HELEMENT target, UINT key) {
  const element self(he);
  // The focus is looked for in the whole document, and the key is refused unless the focus lies
  // inside a table row.
  const element focus = self.root().find_first(":focus");
  if (!focus.is_valid() || !focus.test("tr *")) {
    return false;
  }
  element row;
  // The row is the one around the event's target if found within the search depth, otherwise the
  // current row, otherwise the table's first row.
  if (target != nullptr) {
    HELEMENT found = nullptr;
    HTMLayoutSelectParent(target, "tr", kRowSearchDepth, &found);
    row = found;
  }
  const element table = GetTable(he);
  if (!row.is_valid()) {
    row = GetCurrentRow(table);
  }
  if (!row.is_valid()) {
    row = table.child(0);
  }
  if (!row.is_valid()) {
    return false;
  }
  switch (key) {
    case VK_RIGHT:
    case VK_LEFT:
      HTMLayoutMoveFocus(he, key == static_cast<UINT>(VK_LEFT) ? TRUE : FALSE);
      return true;
    case VK_DOWN:
    case VK_UP:
      return MoveFocusToRow(row, focus, key == static_cast<UINT>(VK_DOWN));
    default:
      return false;
  }
}

void ZmBehav_V_Grid::ShowPage(HELEMENT he, HELEMENT table, UINT code, UINT keyStates) {
  const vgrid_rules::View view{Count(), first_, page_};
  const vgrid_rules::Paging paging =
      code == static_cast<UINT>(VK_PRIOR) ? vgrid_rules::PageUp(view, current_) : vgrid_rules::PageDown(view, current_);
  first_ = paging.first;
  current_ = paging.current;
  // first_ is already the new one, so this picks the element that will show the new current item;
  // Refresh then fills it with that item's text.
  SetCurrentRow(table, GetRowElement(table, current_), keyStates, false, nullptr);
  if (paging.refresh) {
    Refresh(he);
  }
}

BOOL ZmBehav_V_Grid::MoveUp(HELEMENT he, HELEMENT table, HELEMENT target, UINT keyStates) {
  const element row = GetCurrentRow(table);
  // At the top data row the window moves and the element stays: with first_ at 10 and item 10
  // current, first_ becomes 9 and the same element now stands for item 9. Elsewhere on the page
  // the base class moves between elements.
  if (first_ != 0 && row.is_valid() && static_cast<int>(row.index()) == FixedRows(table)) {
    --first_;
    SetCurrentRow(table, row, keyStates, false, nullptr);
    Refresh(he);
    MoveFocusInRow(he, target, VK_UP);
    return TRUE;
  }
  MoveFocusInRow(he, target, VK_UP);
  return ZmBehav_Grid::on_key(he, target, KEY_DOWN, VK_UP, keyStates);
}

BOOL ZmBehav_V_Grid::MoveDown(HELEMENT he, HELEMENT table, HELEMENT target, UINT keyStates) {
  const element row = GetCurrentRow(table);
  const int position = row.is_valid() ? static_cast<int>(row.index()) - FixedRows(table) : 0;
  if (position < page_ - 1) {
    // On the last item the key is swallowed, so the selection does not move to a row without an
    // item.
    if (first_ + position < Count() - 1) {
      MoveFocusInRow(he, target, VK_DOWN);
      return ZmBehav_Grid::on_key(he, target, KEY_DOWN, VK_DOWN, keyStates);
    }
    return TRUE;
  }
  const int end = std::max(Count(), first_ + page_) - 1;
  // With 100 items, a page of 14 and the bottom row current, first_ at 10 gives 10 + 14 = 24,
  // which is below 100, so the window moves down. At 86 the sum is 100 and it stays.
  if (first_ + std::min(position + 1, end) < Count()) {
    ++first_;
    SetCurrentRow(table, row, keyStates, false, nullptr);
    Refresh(he);
    MoveFocusInRow(he, target, VK_DOWN);
  }
  return TRUE;
}

BOOL ZmBehav_V_Grid::on_key(HELEMENT he, HELEMENT target, UINT event, UINT code, UINT keyStates) {
  // The virtual key codes from VK_PRIOR to VK_DOWN are contiguous: the paging keys, End, Home and
  // the four arrows. Left and Right end up in the default case below.
  if (event != KEY_DOWN || code < static_cast<UINT>(VK_PRIOR) || code > static_cast<UINT>(VK_DOWN)) {
    return ZmBehav_Grid::on_key(he, target, event, code, keyStates);
  }
  const element table = GetTable(he);
  if (!table.is_valid()) {
    return FALSE;
  }
  switch (code) {
    // Home and End move only the window; current_ stays, so the current item may leave the page.
    // With 100 items and a page of 14, End sets first_ to 86.
    case VK_HOME:
      first_ = 0;
      Refresh(he);
      return TRUE;
    case VK_END:
      first_ = std::max(Count() - page_, 0);
      Refresh(he);
      return TRUE;
    case VK_PRIOR:
    case VK_NEXT:
      ShowPage(he, table, code, keyStates);
      return TRUE;
    case VK_UP:
      return MoveUp(he, table, target, keyStates);
    case VK_DOWN:
      return MoveDown(he, table, target, keyStates);
    default:
      return MoveFocusInRow(he, target, code) ? TRUE : ZmBehav_Grid::on_key(he, target, event, code, keyStates);
  }
}
