/*
 * Shows rows of text under column headings and handles selection, mouse and keyboard input,
 * scrolling and sorting. Rows live in rows_, while the columns belong to a child header window
 * that is asked for their number and spans whenever geometry is needed, so WM_CREATE has to create
 * it first. With OwnerData() the parent supplies the text when it is wanted. Rectangles, hit tests
 * and painting derive from top_, left_ and rowHeight_, and ScrollTo keeps the first two within
 * their limits. Once a row exists, its selection and focus change through SetState, which lets the
 * parent refuse.
 */
#include "ListViewControl.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "StableSort.h"
#include "TextBuffer.h"
#include "comctl/Header.h"
#include "comctl/ScrollBars.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {
namespace {

// Selecting a single row also gives it the focus, so the two bits are changed together.
constexpr UINT kSelectionStates = LVIS_SELECTED | LVIS_FOCUSED;
constexpr int kLineWidth = 8;  // the pixels one horizontal line step moves

POINT PointOf(LPARAM value) { return POINT{GET_X_LPARAM(value), GET_Y_LPARAM(value)}; }

}  // namespace

ListViewControl::ListViewControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void ListViewControl::Register() { RegisterControlClass(WC_LISTVIEWW, ControlProcedure<ListViewControl>); }

LRESULT ListViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(wParam);
  switch (message) {
    case WM_CREATE:
      // The header comes first because PlaceHeader positions it, which also replaces the zero size
      // given here. HDS_BUTTONS is what makes HeaderControl report the item clicks that become
      // LVN_COLUMNCLICK.
      header_ = CreateWindowExW(0, WC_HEADERW, u"", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_FULLDRAG, 0, 0, 0, 0,
                                window_, nullptr, nullptr, nullptr);
      PlaceHeader();
      Measure();
      return 0;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      SendMessageW(header_, WM_SETFONT, wParam, lParam);
      // The parent may choose a row height to suit the font, so it is asked again.
      Measure();
      return 0;
    case WM_SIZE:
      PlaceHeader();
      Measure();
      UpdateScrollBars();
      return 0;
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(header_);
    case LVM_SETIMAGELIST: {
      // The list type is used directly as an array index, so anything outside the known range is
      // turned away first.
      if (index < LVSIL_NORMAL || index > LVSIL_STATE) {
        return 0;
      }
      const HANDLE before = std::exchange(imageLists_[index], reinterpret_cast<HANDLE>(lParam));
      return reinterpret_cast<LRESULT>(before);
    }
    case LVM_GETIMAGELIST:
      return index >= LVSIL_NORMAL && index <= LVSIL_STATE ? reinterpret_cast<LRESULT>(imageLists_[index]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD before = extendedStyle_;
      // A zero mask means that lParam replaces the whole style. Otherwise the bits outside the
      // mask survive: style 0x21 with mask 0x20 and value 0 becomes 0x01.
      const DWORD mask = wParam == 0 ? ~0U : static_cast<DWORD>(wParam);
      extendedStyle_ = (extendedStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
      InvalidateRect(window_, nullptr, TRUE);
      return before;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return extendedStyle_;
    case LVM_INSERTCOLUMNW:
      return lParam ? InsertColumn(index, *reinterpret_cast<const LVCOLUMNW*>(lParam)) : -1;
    case LVM_GETCOLUMNW:
      return lParam && GetColumn(index, *reinterpret_cast<LVCOLUMNW*>(lParam));
    case LVM_SETCOLUMNW:
      return lParam && SetColumn(index, *reinterpret_cast<const LVCOLUMNW*>(lParam));
    case LVM_DELETECOLUMN:
      return SendMessageW(header_, HDM_DELETEITEM, wParam, 0);
    case LVM_GETCOLUMNWIDTH: {
      LVCOLUMNW column{.mask = LVCF_WIDTH};
      return GetColumn(index, column) ? column.cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      const LVCOLUMNW column{.mask = LVCF_WIDTH, .cx = static_cast<int>(lParam)};
      return SetColumn(index, column);
    }
    case LVM_GETITEMCOUNT:
      return Count();
    case LVM_SETITEMCOUNT:
      SetItemCount(index);
      return TRUE;
    case LVM_INSERTITEMW:
      return lParam ? InsertItem(*reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_DELETEITEM:
      return DeleteItem(index);
    case LVM_DELETEALLITEMS:
      DeleteAll();
      return TRUE;
    case LVM_GETITEMW:
      return lParam && GetItem(*reinterpret_cast<LVITEMW*>(lParam));
    case LVM_SETITEMW:
      return lParam && SetItem(*reinterpret_cast<const LVITEMW*>(lParam));
    case LVM_GETITEMTEXTW:
      return lParam ? GetItemText(index, *reinterpret_cast<LVITEMW*>(lParam)) : 0;
    case LVM_SETITEMTEXTW: {
      if (lParam == 0) {
        return FALSE;
      }
      // The index arrives in wParam and the caller need not set a mask, so both are filled in on a
      // copy before the request joins the SetItem path.
      LVITEMW item = *reinterpret_cast<const LVITEMW*>(lParam);
      item.mask = LVIF_TEXT;
      item.iItem = index;
      return SetItem(item);
    }
    case LVM_SETITEMSTATE: {
      const auto& item = *reinterpret_cast<const LVITEMW*>(lParam);
      // Index -1 addresses the whole list.
      return index == -1 ? SetStateOfAll(item.state, item.stateMask) : SetState(index, item.state, item.stateMask);
    }
    case LVM_GETITEMSTATE:
      return Valid(index) ? rows_[static_cast<size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM:
      return NextItem(index, LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.state & LVIS_SELECTED; });
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // On entry rect->left holds the LVIR_ part code. It is passed by value, so ItemRect has its
      // own copy before it overwrites the rectangle.
      return rect && ItemRect(index, rect->left, *rect);
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      // On entry rect->top holds the column, again read before the rectangle is overwritten.
      return rect && SubItemRect(index, rect->top, *rect);
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto& test = *reinterpret_cast<LVHITTESTINFO*>(lParam);
      test = HitTest(test.pt);
      return test.iItem;
    }
    case LVM_GETTOPINDEX:
      return top_;
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage();
    case LVM_SCROLL:
      return ScrollBy(static_cast<int>(wParam), static_cast<int>(lParam));
    case LVM_ENSUREVISIBLE:
      EnsureVisible(index);
      return TRUE;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
      return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), message == LVM_SORTITEMSEX);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(window_, nullptr, TRUE);
      return TRUE;
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(message == WM_VSCROLL, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      // One wheel notch is 120 and moves three rows. With rows of 20 pixels a notch away from the
      // user gives -60, which ScrollBy turns back into three rows up.
      ScrollBy(0, -static_cast<SHORT>(HIWORD(wParam)) / 120 * 3 * rowHeight_);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
      OnButtonDown(message, wParam, PointOf(lParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_NOTIFY:
      return OnHeaderNotify(*reinterpret_cast<const NMHDR*>(lParam));
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

// ---- Geometry: the header on top, then rows of rowHeight_ from the top index; columns from the header's
// items, moved left by the horizontal offset.

int ListViewControl::HeaderHeight() const { return (Style() & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight; }

RECT ListViewControl::Client() const {
  RECT client;
  GetClientRect(window_, &client);
  return client;
}

// Counts whole rows: 190 pixels below the header with rows of 20 give 9, and the cut tenth row is
// left out. Scroll limits and EnsureVisible rely on this, whereas Paint does its own rounding up.
int ListViewControl::CountPerPage() const {
  return std::max(0, (Client().bottom - HeaderHeight()) / std::max(rowHeight_, 1));
}

int ListViewControl::ColumnCount() const { return static_cast<int>(SendMessageW(header_, HDM_GETITEMCOUNT, 0, 0)); }

int ListViewControl::TotalWidth() const {
  int total = 0;
  for (int column = 0; column < ColumnCount(); ++column) {
    // ColumnSpan has already subtracted left_, so it is added back. The maximum is taken because
    // the header's display order can differ from the index order, and the highest index need not
    // be the rightmost column.
    total = std::max(total, static_cast<int>(ColumnSpan(column).right) + left_);
  }
  return total;
}

// The header window itself sits at -left_, so its item rectangles need the same shift to become
// coordinates of this window. A column the header does not know leaves the rectangle zeroed and
// gives an empty span.
RECT ListViewControl::ColumnSpan(int column) const {
  RECT rect{};
  SendMessageW(header_, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&rect));
  return RECT{rect.left - left_, 0, rect.right - left_, 0};
}

// Starts from the full row and narrows it for the requested part; an unlisted part code yields the
// full row. Rows above top_ get a rectangle above the row area, so success does not mean that the
// row is on screen.
bool ListViewControl::ItemRect(int index, int part, RECT& rect) const {
  if (!Valid(index)) {
    return false;
  }
  // With top_ 3 and rows of 20 pixels, row 5 starts 40 pixels below the header.
  const int top = HeaderHeight() + (index - top_) * rowHeight_;
  rect = RECT{-left_, top, TotalWidth() - left_, top + rowHeight_};
  const RECT first = ColumnSpan(0);
  // The icon area is as wide as a row is high, and vanishes when no small image list is set.
  const int icon = imageLists_[LVSIL_SMALL] ? rowHeight_ : 0;
  if (part == LVIR_ICON) {
    rect.left = first.left;
    rect.right = first.left + icon;
  } else if (part == LVIR_LABEL) {
    rect.left = first.left + icon;
    rect.right = first.right;
  } else if (part == LVIR_SELECTBOUNDS && !(extendedStyle_ & LVS_EX_FULLROWSELECT)) {
    // Without full-row selection the highlight ends with column 0.
    rect.right = first.right;
  }
  return true;
}

// Column 0 yields the whole row's bounds; a caller wanting just the first cell asks ItemRect for
// LVIR_LABEL, as PaintRow does.
bool ListViewControl::SubItemRect(int index, int column, RECT& rect) const {
  if (!Valid(index) || column < 0 || column >= ColumnCount()) {
    return false;
  }
  ItemRect(index, LVIR_BOUNDS, rect);
  if (column > 0) {
    const RECT span = ColumnSpan(column);
    rect.left = span.left;
    rect.right = span.right;
  }
  return true;
}

LVHITTESTINFO ListViewControl::HitTest(POINT point) const {
  LVHITTESTINFO test{.pt = point};
  const RECT client = Client();
  test.flags = (point.y < client.top ? LVHT_ABOVE : 0) | (point.y >= client.bottom ? LVHT_BELOW : 0) |
               (point.x < client.left ? LVHT_TOLEFT : 0) | (point.x >= client.right ? LVHT_TORIGHT : 0);
  if (test.flags != 0) {
    return test;
  }
  test.flags = LVHT_NOWHERE;
  if (point.y < HeaderHeight()) {
    return test;
  }
  // With top_ 3 and rows of 20 pixels, a point 45 pixels below the header lands on row 3 + 2 = 5.
  // The result can lie past the last row, which ItemRect then rejects.
  const int index = top_ + (point.y - HeaderHeight()) / std::max(rowHeight_, 1);
  RECT bounds;
  // The bounds end at the total column width, so the blank area right of the columns belongs to no
  // item.
  if (!ItemRect(index, LVIR_BOUNDS, bounds) || point.x < bounds.left || point.x >= bounds.right) {
    return test;
  }
  RECT icon;
  ItemRect(index, LVIR_ICON, icon);
  test.iItem = index;
  // Anything in the row that is not the icon area counts as label, including the other columns;
  // iSubItem tells them apart.
  test.flags = point.x >= icon.left && point.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  for (int column = 0; column < ColumnCount(); ++column) {
    const RECT span = ColumnSpan(column);
    if (point.x >= span.left && point.x < span.right) {
      test.iSubItem = column;
    }
  }
  return test;
}

// ---- Columns.

int ListViewControl::InsertColumn(int index, const LVCOLUMNW& column) {
  HDITEMW item{.mask = HDI_FORMAT, .fmt = column.fmt | HDF_STRING};
  item.mask |= (column.mask & LVCF_WIDTH) ? HDI_WIDTH : 0;
  item.mask |= (column.mask & LVCF_TEXT) ? HDI_TEXT : 0;
  item.cxy = column.cx;
  item.pszText = column.pszText;
  const auto inserted = static_cast<int>(
      SendMessageW(header_, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  // The header sends no change notification for an insertion, so the horizontal range is refreshed
  // here.
  UpdateScrollBars();
  return inserted;
}

// Width, alignment and iSubItem are filled in whatever the mask says. Text is fetched on request,
// and the header writes it straight into the caller's buffer.
bool ListViewControl::GetColumn(int index, LVCOLUMNW& column) const {
  HDITEMW item{.mask = HDI_WIDTH | HDI_FORMAT | ((column.mask & LVCF_TEXT) ? HDI_TEXT : 0U),
               .pszText = column.pszText,
               .cchTextMax = column.cchTextMax};
  if (!SendMessageW(header_, HDM_GETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) {
    return false;
  }
  column.cx = item.cxy;
  column.fmt = item.fmt & HDF_JUSTIFYMASK;
  column.iSubItem = index;
  return true;
}

// Scroll bars need no call here: when the header accepts the change it sends HDN_ITEMCHANGEDW, and
// OnHeaderNotify adjusts the scrolling and repaints.
bool ListViewControl::SetColumn(int index, const LVCOLUMNW& column) {
  HDITEMW item{};
  item.mask |= (column.mask & LVCF_WIDTH) ? HDI_WIDTH : 0;
  item.mask |= (column.mask & LVCF_TEXT) ? HDI_TEXT : 0;
  item.mask |= (column.mask & LVCF_FMT) ? HDI_FORMAT : 0;
  item.cxy = column.cx;
  item.pszText = column.pszText;
  item.fmt = column.fmt | HDF_STRING;
  return SendMessageW(header_, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

// ---- Items.

int ListViewControl::InsertItem(const LVITEMW& item) {
  // An owner-data list gets its rows through SetItemCount instead.
  if (OwnerData()) {
    return -1;
  }
  // An index past the end appends, so 1000 in a list of three rows becomes 3.
  const int index = std::clamp(item.iItem, 0, Count());
  rows_.insert(rows_.begin() + index, Row{});
  // The anchor follows its row when that row is pushed down.
  if (anchor_ >= index) {
    ++anchor_;
  }
  Row& row = rows_[static_cast<size_t>(index)];
  if (item.mask & LVIF_TEXT) {
    StoreText(row, 0, item.pszText);
  }
  row.image = (item.mask & LVIF_IMAGE) ? item.iImage : 0;
  row.data = (item.mask & LVIF_PARAM) ? item.lParam : 0;
  row.state = (item.mask & LVIF_STATE) ? item.state & item.stateMask : 0;
  // The row is complete before this goes out, so a handler that reads it back gets its final
  // contents.
  Notify(LVN_INSERTITEM, index);
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, TRUE);
  return index;
}

bool ListViewControl::DeleteItem(int index) {
  if (!Valid(index)) {
    return false;
  }
  // Sent while the row still exists, because Notify takes the row's lParam from rows_ and the
  // parent may need it to free its own data.
  Notify(LVN_DELETEITEM, index);
  rows_.erase(rows_.begin() + index);
  // In an emptied list the anchor becomes -1, which the Shift handling reads as no anchor.
  if (anchor_ >= Count()) {
    anchor_ = Count() - 1;
  }
  // With fewer rows top_ may lie beyond its limit. ScrollTo clamps it and refreshes the scroll
  // bars even if the position stays.
  ScrollTo(top_, left_);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

void ListViewControl::DeleteAll() {
  // A non-zero answer to LVN_DELETEALLITEMS spares the caller one LVN_DELETEITEM per row.
  const bool quietly = Notify(LVN_DELETEALLITEMS, -1) != 0;
  // Rows go from the end, each announced before it is removed, so the index in the notification
  // matches the list at that moment. Owner-data rows are dropped without a notification per row.
  while (!rows_.empty()) {
    if (!quietly && !OwnerData()) {
      Notify(LVN_DELETEITEM, Count() - 1);
    }
    rows_.pop_back();
  }
  anchor_ = -1;
  ScrollTo(0, left_);
  InvalidateRect(window_, nullptr, TRUE);
}

// For an ordinary list the count is a hint that reserves memory and adds no rows. For owner data
// it is the real row count; rows that remain keep their states, and a negative count is taken as
// 0.
void ListViewControl::SetItemCount(int count) {
  if (!OwnerData()) {
    rows_.reserve(static_cast<size_t>(std::max(count, 0)));
    return;
  }
  rows_.resize(static_cast<size_t>(std::max(count, 0)));
  anchor_ = std::min(anchor_, Count() - 1);
  ScrollTo(top_, left_);
  UpdateScrollBars();
  InvalidateRect(window_, nullptr, TRUE);
}

bool ListViewControl::GetItem(LVITEMW& item) const {
  if (!Valid(item.iItem)) {
    return false;
  }
  const Row& row = rows_[static_cast<size_t>(item.iItem)];
  if (item.mask & LVIF_STATE) {
    item.state = row.state & item.stateMask;
  }
  if (item.mask & LVIF_TEXT) {
    GetItemText(item.iItem, item);
  }
  if (OwnerData()) {
    LVITEMW asked = item;
    asked.mask &= LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
    if (asked.mask != 0) {
      AskParent(asked);
      item.iImage = asked.iImage;
      item.lParam = asked.lParam;
      item.iIndent = asked.iIndent;
    }
    return true;
  }
  // The image belongs to the row, so a request for another column leaves iImage as it was.
  if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
    item.iImage = row.image;
  }
  if (item.mask & LVIF_PARAM) {
    item.lParam = row.data;
  }
  return true;
}

// The text comes from the parent for owner data and for a first column stored as a callback,
// otherwise from the row. An invalid index returns 0 and leaves the buffer alone.
int ListViewControl::GetItemText(int index, LVITEMW& item) const {
  if (!Valid(index)) {
    return 0;
  }
  const Row& row = rows_[static_cast<size_t>(index)];
  if (OwnerData() || (row.textCallback && item.iSubItem == 0)) {
    LVITEMW asked{.mask = LVIF_TEXT,
                  .iItem = index,
                  .iSubItem = item.iSubItem,
                  .pszText = item.pszText,
                  .cchTextMax = item.cchTextMax};
    AskParent(asked);
    // The parent may answer with a text of its own instead of filling the buffer.
    if (asked.pszText != item.pszText && asked.pszText != nullptr && asked.pszText != LPSTR_TEXTCALLBACKW) {
      return CopyToBuffer(asked.pszText, item.pszText, item.cchTextMax);
    }
    // The parent wrote into the caller's buffer, or did not answer. AskParent put a terminator at
    // its start beforehand, so no answer counts as length 0.
    return item.pszText ? static_cast<int>(std::u16string_view(item.pszText).size()) : 0;
  }
  const auto column = static_cast<size_t>(std::max(item.iSubItem, 0));
  // Rows store texts up to the highest column set so far, so a later column reads as empty.
  return CopyToBuffer(column < row.texts.size() ? row.texts[column] : std::u16string(), item.pszText, item.cchTextMax);
}

// Sends LVN_GETDISPINFOW on a copy and hands the answer back in item. The parent may have replaced
// pszText with a pointer of its own, which the caller has to check for.
void ListViewControl::AskParent(LVITEMW& item) const {
  NMLVDISPINFOW request{.item = item};
  // The control keeps the states itself, so the parent is not asked for them.
  request.item.mask &= ~LVIF_STATE;
  if (request.item.pszText != nullptr && request.item.cchTextMax > 0) {
    request.item.pszText[0] = u'\0';
  }
  NotifyParent(window_, request.hdr, LVN_GETDISPINFOW);
  // Mask and state are restored after the copy, so the caller still sees what it asked for and not
  // the request's reduced mask.
  const UINT mask = item.mask;
  const UINT state = item.state;
  item = request.item;
  item.mask = mask;
  item.state = state;
}

bool ListViewControl::SetItem(const LVITEMW& item) {
  if (!Valid(item.iItem)) {
    return false;
  }
  Row& row = rows_[static_cast<size_t>(item.iItem)];
  // Owner-data text belongs to the parent, so text offered here is ignored.
  if ((item.mask & LVIF_TEXT) && !OwnerData()) {
    StoreText(row, item.iSubItem, item.pszText);
  }
  if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
    row.image = item.iImage;
  }
  if (item.mask & LVIF_PARAM) {
    row.data = item.lParam;
  }
  if (item.mask & LVIF_STATE) {
    SetState(item.iItem, item.state, item.stateMask);
  }
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

void ListViewControl::StoreText(Row& row, int column, LPCWSTR text) {
  if (column < 0) {
    return;
  }
  if (column == 0) {
    // LPSTR_TEXTCALLBACKW is a marker value and not a readable string, so it is compared as a
    // pointer and must not reach TextOf.
    row.textCallback = text == LPSTR_TEXTCALLBACKW;
  }
  // Storing column 3 in a row that has one text grows it to four, with empty strings between.
  if (row.texts.size() <= static_cast<size_t>(column)) {
    row.texts.resize(static_cast<size_t>(column) + 1);
  }
  row.texts[static_cast<size_t>(column)] = text == LPSTR_TEXTCALLBACKW ? std::u16string() : TextOf(text);
}

// The search begins after start, so -1 includes row 0.
int ListViewControl::NextItem(int start, UINT flags) const {
  const UINT wanted = ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0) | ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0);
  for (int index = std::max(start + 1, 0); index < Count(); ++index) {
    // A row must have both states when both flags are given. With neither flag wanted is 0 and the
    // next row matches, whatever its state.
    if ((rows_[static_cast<size_t>(index)].state & wanted) == wanted) {
      return index;
    }
  }
  return -1;
}

// Sorts a list of indexes first and moves the rows afterwards, so the callback sees the old
// arrangement throughout. It compares the rows' lParam values or, for LVM_SORTITEMSEX, their
// indexes before the sort. Owner-data rows are refused, as their order is the parent's.
bool ListViewControl::Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex) {
  if (compare == nullptr || OwnerData()) {
    return false;
  }
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  StableMergeSort(order, [&](int first, int second) {
    return byIndex
               ? compare(first, second, sortParam)
               : compare(rows_[static_cast<size_t>(first)].data, rows_[static_cast<size_t>(second)].data, sortParam);
  });
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  // An order of {2, 0, 1} puts the old row 2 on top. Rows move whole, so the selected and focused
  // states travel with their contents.
  for (int index : order) {
    sorted.push_back(std::move(rows_[static_cast<size_t>(index)]));
  }
  rows_.swap(sorted);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

// ---- States: every change goes through SetState, asked with LVN_ITEMCHANGING and told with LVN_ITEMCHANGED.

bool ListViewControl::SetState(int index, UINT state, UINT mask) {
  if (!Valid(index)) {
    return false;
  }
  Row& row = rows_[static_cast<size_t>(index)];
  const UINT before = row.state;
  // Bits outside the mask are kept: a selected row (2) given state 1 with mask 1, the focus, ends
  // as 3.
  const UINT after = (before & ~mask) | (state & mask);
  // An unchanged state succeeds without notifying, which lets SelectOnly and SelectRange run over
  // the whole list and disturb just the rows that differ.
  if (after == before) {
    return true;
  }
  if (Notify(LVN_ITEMCHANGING, index, after, before, LVIF_STATE) != 0) {
    return false;
  }
  // The focus is first taken from the row that holds it, since Focused returns the first match.
  // The inner call clears the bit and so does not come back into this branch.
  if (after & LVIS_FOCUSED) {
    const int focused = Focused();
    if (focused >= 0 && focused != index) {
      SetState(focused, 0, LVIS_FOCUSED);
    }
  }
  row.state = after;
  Notify(LVN_ITEMCHANGED, index, after, before, LVIF_STATE);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

bool ListViewControl::SetStateOfAll(UINT state, UINT mask) {
  bool all = true;
  for (int index = 0; index < Count(); ++index) {
    // SetState stands before the && so that the remaining rows are still tried after one refusal.
    all = SetState(index, state, mask) && all;
  }
  return all;
}

// The other rows are cleared first, so the parent hears of the deselections before the new
// selection.
void ListViewControl::SelectOnly(int index) {
  for (int other = 0; other < Count(); ++other) {
    if (other != index) {
      SetState(other, 0, LVIS_SELECTED);
    }
  }
  SetState(index, kSelectionStates, kSelectionStates);
}

// Makes the range the whole selection, in either direction: from 5 to 2 selects rows 2 to 5 and
// clears the rest. The focus goes to the far end, while anchor_ stays put so that the next Shift
// action measures from the same row.
void ListViewControl::SelectRange(int from, int to) {
  const int low = std::min(from, to);
  const int high = std::max(from, to);
  for (int index = 0; index < Count(); ++index) {
    SetState(index, index >= low && index <= high ? LVIS_SELECTED : 0, LVIS_SELECTED);
  }
  SetState(to, LVIS_FOCUSED, LVIS_FOCUSED);
}

int ListViewControl::Focused() const { return NextItem(-1, LVNI_FOCUSED); }

// ---- Scrolling: the top index runs from 0 to count − rows per page, the offset from 0 to total width − client.

void ListViewControl::ScrollTo(int top, int left) {
  // With 50 rows and 9 to a page the last top index is 41, which leaves the final page full.
  const int topLimit = std::max(0, Count() - CountPerPage());
  const int leftLimit = std::max(0, TotalWidth() - static_cast<int>(Client().right));
  const int newTop = std::clamp(top, 0, topLimit);
  const int newLeft = std::clamp(left, 0, leftLimit);
  if (newTop != top_ || newLeft != left_) {
    top_ = newTop;
    left_ = newLeft;
    PlaceHeader();
    InvalidateRect(window_, nullptr, TRUE);
  }
  // Done even when the position is unchanged, because callers also come here after the row count
  // or a column width has changed.
  UpdateScrollBars();
}

bool ListViewControl::ScrollBy(int dx, int dy) {
  // Vertical distances arrive in pixels but scroll by whole rows, so 50 pixels with rows of 20
  // move two. The horizontal offset is kept in pixels.
  ScrollTo(top_ + dy / std::max(rowHeight_, 1), left_ + dx);
  return true;
}

// Vertical positions are row indexes, horizontal ones pixels. The SB_ codes for left and right
// share their values with those for up and down, so one switch serves both bars.
void ListViewControl::OnScroll(bool vertical, WPARAM request) {
  const int current = vertical ? top_ : left_;
  const int line = vertical ? 1 : kLineWidth;
  const int page = vertical ? std::max(CountPerPage(), 1) : std::max(static_cast<int>(Client().right), 1);
  int target = current;
  switch (LOWORD(request)) {
    case SB_LINEUP:
      target -= line;
      break;
    case SB_LINEDOWN:
      target += line;
      break;
    case SB_PAGEUP:
      target -= page;
      break;
    case SB_PAGEDOWN:
      target += page;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      // Deliberately past the end; ScrollTo clamps it to the last full page.
      target = vertical ? Count() : TotalWidth();
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      target = HIWORD(request);
      break;
    default:
      return;
  }
  ScrollTo(vertical ? target : top_, vertical ? left_ : target);
}

// Scrolls as little as possible. With 9 rows to a page and top_ 5, row 20 moves the top to 12,
// making it the last whole row. A row cut off at the bottom counts as not visible.
void ListViewControl::EnsureVisible(int index) {
  if (!Valid(index)) {
    return;
  }
  if (index < top_) {
    ScrollTo(index, left_);
  } else if (index >= top_ + CountPerPage()) {
    ScrollTo(index - CountPerPage() + 1, left_);
  }
}

void ListViewControl::UpdateScrollBars() {
  // nMax is inclusive, hence the count minus one. Windows limits the position to nMax - nPage + 1,
  // which for 50 rows and a page of 9 is 41, the same limit that ScrollTo uses.
  const SCROLLINFO vertical{.fMask = SIF_RANGE | SIF_PAGE | SIF_POS,
                            .nMin = 0,
                            .nMax = std::max(Count() - 1, 0),
                            .nPage = static_cast<UINT>(CountPerPage()),
                            .nPos = top_};
  SetScrollInfo(window_, SB_VERT, &vertical, FALSE);
  const SCROLLINFO horizontal{.fMask = SIF_RANGE | SIF_PAGE | SIF_POS,
                              .nMin = 0,
                              .nMax = std::max(TotalWidth() - 1, 0),
                              .nPage = static_cast<UINT>(std::max<LONG>(Client().right, 0)),
                              .nPos = left_};
  SetScrollInfo(window_, SB_HORZ, &horizontal, FALSE);
}

void ListViewControl::PlaceHeader() {
  const RECT client = Client();
  // The header is shifted left by the offset and widened by the same amount, so its right edge
  // stays at the client edge: with client width 300 and offset 40 it runs from -40 to 300.
  SetWindowPos(header_, nullptr, -left_, 0, client.right + left_, HeaderHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Input.

void ListViewControl::OnButtonDown(UINT message, WPARAM keys, POINT point) {
  SetFocus(window_);
  const LVHITTESTINFO test = HitTest(point);
  const bool onItem = test.iItem >= 0;
  const bool single = (Style() & LVS_SINGLESEL) != 0;
  if (message == WM_RBUTTONDOWN) {
    // A right click on a row that is already selected keeps a multiple selection intact.
    if (onItem && !(rows_[static_cast<size_t>(test.iItem)].state & LVIS_SELECTED)) {
      SelectOnly(test.iItem);
      anchor_ = test.iItem;
    }
    NotifyClick(NM_RCLICK, test);
    return;
  }
  // The first press of the double click has already set the selection.
  if (message == WM_LBUTTONDBLCLK) {
    NotifyClick(NM_DBLCLK, test);
    return;
  }
  if (!onItem) {
    // A plain click on empty space clears the selection but leaves the focus and the anchor; with
    // Ctrl or Shift held nothing changes.
    if (!(keys & (MK_CONTROL | MK_SHIFT))) {
      SetStateOfAll(0, LVIS_SELECTED);
    }
  } else if ((keys & MK_SHIFT) && !single && anchor_ >= 0) {
    SelectRange(anchor_, test.iItem);
  } else if ((keys & MK_CONTROL) && !single) {
    // Ctrl toggles this row alone, gives it the focus and makes it the anchor for a later Shift
    // click.
    const bool selected = rows_[static_cast<size_t>(test.iItem)].state & LVIS_SELECTED;
    SetState(test.iItem, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, kSelectionStates);
    anchor_ = test.iItem;
  } else {
    SelectOnly(test.iItem);
    anchor_ = test.iItem;
  }
  // Sent after the selection has been updated, so a handler that queries it sees the result of the
  // click.
  NotifyClick(NM_CLICK, test);
}

void ListViewControl::OnKeyDown(WPARAM key) {
  NMLVKEYDOWN notification{.wVKey = static_cast<WORD>(key)};
  // The parent hears of the key before the list acts on it, including keys the switch ignores. The
  // focus is read afterwards, since the handler may have changed it.
  NotifyParent(window_, notification.hdr, LVN_KEYDOWN);
  const int focused = Focused();
  int target = focused;
  switch (key) {
    case VK_UP:
      target = focused - 1;
      break;
    case VK_DOWN:
      target = focused + 1;
      break;
    case VK_PRIOR:
      // A page step is one row short of a full page, so 9 visible rows move the focus by 8 and one
      // stays in view. The minimum of 1 keeps the keys working when a page holds a single row or
      // none.
      target = focused - std::max(CountPerPage() - 1, 1);
      break;
    case VK_NEXT:
      target = focused + std::max(CountPerPage() - 1, 1);
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = Count() - 1;
      break;
    default:
      return;
  }
  // Checked before the clamp, which requires its upper bound not to be below its lower one.
  if (Count() == 0) {
    return;
  }
  // Without a focused row the start is -1, so Up gives -2 and Down gives 0, and both end on row 0.
  target = std::clamp(target, 0, Count() - 1);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0 && !(Style() & LVS_SINGLESEL);
  if (shift && anchor_ >= 0) {
    SelectRange(anchor_, target);
  } else {
    SelectOnly(target);
    anchor_ = target;
  }
  EnsureVisible(target);
}

// Adds the row's lParam when the index is valid, so a notification about a row has to go out
// before that row is removed.
LRESULT ListViewControl::Notify(UINT code, int index, UINT newState, UINT oldState, UINT changed) {
  NMLISTVIEW notification{.iItem = index, .uNewState = newState, .uOldState = oldState, .uChanged = changed};
  if (Valid(index)) {
    notification.lParam = rows_[static_cast<size_t>(index)].data;
  }
  return NotifyParent(window_, notification.hdr, code);
}

LRESULT ListViewControl::NotifyClick(UINT code, const LVHITTESTINFO& test) {
  NMITEMACTIVATE notification{.iItem = test.iItem, .iSubItem = test.iSubItem, .ptAction = test.pt};
  return NotifyParent(window_, notification.hdr, code);
}

// Translates the child header's notifications into effects on the list. Notifications from other
// windows are ignored.
LRESULT ListViewControl::OnHeaderNotify(const NMHDR& header) {
  if (header.hwndFrom != header_) {
    return 0;
  }
  const auto& notification = reinterpret_cast<const NMHEADERW&>(header);
  if (header.code == HDN_ITEMCHANGEDW) {
    // A changed width alters the total width. If a narrowed column leaves left_ beyond its limit,
    // ScrollTo pulls it back and moves the header along.
    ScrollTo(top_, left_);
    InvalidateRect(window_, nullptr, TRUE);
  } else if (header.code == HDN_ITEMCLICKW && !(Style() & LVS_NOSORTHEADER)) {
    // The clicked column goes in iSubItem; iItem is -1 because no row is involved.
    NMLISTVIEW click{.iItem = -1, .iSubItem = notification.iItem};
    NotifyParent(window_, click.hdr, LVN_COLUMNCLICK);
  }
  // HeaderControl takes a non-zero answer as a refusal, so 0 lets width changes and divider drags
  // proceed.
  return 0;
}

// ---- Owner drawing and painting.

void ListViewControl::Measure() {
  if (!(Style() & LVS_OWNERDRAWFIXED)) {
    return;
  }
  // The current height goes out as the proposal, so a parent that leaves the field alone keeps it.
  MEASUREITEMSTRUCT measure{.CtlType = ODT_LISTVIEW,
                            .CtlID = static_cast<UINT>(GetDlgCtrlID(window_)),
                            .itemHeight = static_cast<UINT>(rowHeight_)};
  SendMessageW(GetParent(window_), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // The height is used as a divisor and a step, so it is kept at 1 or more.
  rowHeight_ = std::max(static_cast<int>(measure.itemHeight), 1);
}

void ListViewControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  const RECT client = Client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const int rowsArea = static_cast<int>(client.bottom) - HeaderHeight();
  // Rounds up: 190 pixels with rows of 20 give (190 + 19) / 20 = 10 rows.
  const int shownRows = (std::max(rowsArea, 0) + rowHeight_ - 1) / std::max(rowHeight_, 1);  // a cut row counts
  // An empty list gives -1, below top_, so neither the hint nor the loop runs.
  const int last = std::min(Count(), top_ + shownRows) - 1;
  // The parent learns the visible range before the rows are drawn and their texts requested, so it
  // can load them together.
  if (OwnerData() && last >= top_) {
    NMLVCACHEHINT hint{.iFrom = top_, .iTo = last};
    NotifyParent(window_, hint.hdr, LVN_ODCACHEHINT);
  }
  const ControlTextScope textStyle(dc, font_);
  for (int index = top_; index <= last; ++index) {
    PaintRow(dc, index);
  }
}

void ListViewControl::PaintRow(HDC dc, int index) {
  RECT bounds;
  ItemRect(index, LVIR_BOUNDS, bounds);
  const UINT state = rows_[static_cast<size_t>(index)].state;
  // With owner drawing the parent paints the entire row, and the default drawing below is skipped.
  // The focus is reported just while this window has the keyboard focus.
  if (Style() & LVS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT draw{.CtlType = ODT_LISTVIEW,
                        .CtlID = static_cast<UINT>(GetDlgCtrlID(window_)),
                        .itemID = static_cast<UINT>(index),
                        .itemAction = ODA_DRAWENTIRE,
                        .itemState = ((state & LVIS_SELECTED) ? ODS_SELECTED : 0U) |
                                     ((state & LVIS_FOCUSED) && GetFocus() == window_ ? ODS_FOCUS : 0U),
                        .hwndItem = window_,
                        .hDC = dc,
                        .rcItem = bounds,
                        .itemData = static_cast<ULONG_PTR>(rows_[static_cast<size_t>(index)].data)};
    SendMessageW(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
    return;
  }
  // The highlight is filled first so that the text is drawn over it.
  if (state & LVIS_SELECTED) {
    RECT selection;
    ItemRect(index, LVIR_SELECTBOUNDS, selection);
    FillRect(dc, &selection, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  for (int column = 0; column < ColumnCount(); ++column) {
    char16_t text[260] = {};
    // GetItemText works on its own request copy, so item.pszText still points to this buffer
    // afterwards, even if the parent answered with a string of its own.
    LVITEMW item{.iSubItem = column, .pszText = text, .cchTextMax = 260};
    GetItemText(index, item);
    RECT cell;
    SubItemRect(index, column, cell);
    // SubItemRect gave the full row for column 0, so the cell is replaced by the label area, which
    // starts after the icon and ends with the column.
    if (column == 0) {
      ItemRect(index, LVIR_LABEL, cell);
    }
    cell.left += 2;
    DrawTextW(dc, item.pszText, -1, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

}  // namespace comctl
