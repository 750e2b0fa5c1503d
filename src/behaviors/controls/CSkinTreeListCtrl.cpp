/*
 * Runs a tree control as a self-painted list with columns: the native control keeps the items,
 * their expansion and the selection, while each item's data word points to a heap row that
 * supplies texts, colours, icon and sort order. Inserting links item and row in both directions,
 * and the deleting code frees the rows while the items still exist, because the items are the way
 * to reach them. Painting walks down from the first visible item and takes the column widths from
 * the header. Button presses are tested here first and reach the native control when nothing here
 * takes them.
 */
#include "behaviors/controls/CSkinTreeListCtrl.h"

#include <algorithm>
#include <optional>
#include <string>

#include "behaviors/controls/CMemDC.h"
#include "behaviors/controls/ScopedSelection.h"
#include "behaviors/controls/ScreenScaling.h"
#include "crt/CaseFold.h"
#include "mfc/CWaitCursor.h"
#include "utilities/UiFont.h"
#include "win32/Recorders.h"

namespace {

constexpr UINT kCollapsedGlyph = 136;
constexpr UINT kExpandedGlyph = 141;
constexpr COLORREF kSelectedBand = RGB(255, 218, 151);
constexpr COLORREF kGridLine = RGB(236, 236, 236);
constexpr COLORREF kSelectedText = RGB(0, 0, 0);
// TVHT_ONITEMBUTTON is left out on purpose of selection: a press on the expand button must fall
// through to the toggling code in OnLButtonDown.
constexpr UINT kSelectingParts =
    TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMSTATEICON;
constexpr int kIconSize = 12;
constexpr int kGlyphLeftOfLabel = 15;

// Removes the last character, both halves of a surrogate pair.
void DropLastCharacter(std::u16string& text) {
  const bool pair = text.size() >= 2 && text.back() >= 0xDC00 && text.back() <= 0xDFFF &&
                    text[text.size() - 2] >= 0xD800 && text[text.size() - 2] <= 0xDBFF;
  // The text must not be empty, as the size would wrap round below zero; DrawCellText checks this
  // before each call.
  text.resize(text.size() - (pair ? 2 : 1));
}

int TextWidth(CDC& dc, const std::u16string& text) {
  return dc.GetTextExtent(text.data(), static_cast<int>(text.size())).cx;
}

UINT DrawTextAlignment(int alignment) {
  switch (alignment) {
    case 1:
      return DT_RIGHT;
    case 2:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

}  // namespace

// The two glyph bitmaps in contexts of their own for one paint.
class CSkinTreeListCtrl::GlyphPainter {
 public:
  GlyphPainter(CDC& target, CBitmap& collapsed, CBitmap& expanded) {
    // Without both bitmaps the selections stay empty, and Draw then does nothing.
    if (collapsed.m_hObject == nullptr || expanded.m_hObject == nullptr) {
      return;
    }
    BITMAP size{};
    collapsed.GetBitmap(&size);
    // The collapsed bitmap's height serves as width and height of both glyphs, so the two have to
    // be square and equally large.
    size_ = size.bmHeight;
    if (collapsedDc_.CreateCompatibleDC(&target) && expandedDc_.CreateCompatibleDC(&target)) {
      collapsedSelection_.emplace(collapsedDc_, &collapsed);
      expandedSelection_.emplace(expandedDc_, &expanded);
    }
  }

  void Draw(CDC& target, bool expanded, int x, int y) {
    if (collapsedSelection_ && expandedSelection_) {
      target.BitBlt(x, y, size_, size_, expanded ? &expandedDc_ : &collapsedDc_, 0, 0, SRCCOPY);
    }
  }
  int Size() const { return size_; }

 private:
  CDC collapsedDc_;
  CDC expandedDc_;
  // Members are destroyed in reverse order, so the selections have to be declared after the
  // contexts they refer to.
  std::optional<ScopedSelection> collapsedSelection_;
  std::optional<ScopedSelection> expandedSelection_;
  int size_ = 0;
};

BEGIN_MESSAGE_MAP(CSkinTreeListCtrl, CTreeCtrl)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelChangedReflect)
END_MESSAGE_MAP()

CSkinTreeListCtrl::CSkinTreeListCtrl() { header_.owner = this; }

CSkinTreeListCtrl::~CSkinTreeListCtrl() {
  // The window has to go while the object is still of this class: in the base destructor the
  // message map would already be the base's, and OnDestroy here would not run.
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

void CSkinTreeListCtrl::LoadBitmaps(UINT left, UINT background, UINT right, UINT separator) {
  // The old bitmaps are released first, so that a second call can load the glyphs again into the
  // same objects.
  collapsedGlyph_.DeleteObject();
  collapsedGlyph_.LoadBitmap(kCollapsedGlyph);
  expandedGlyph_.DeleteObject();
  expandedGlyph_.LoadBitmap(kExpandedGlyph);
  header_.SetBitmaps(left, background, right, separator);
}

CTLItem* CSkinTreeListCtrl::GetRow(HTREEITEM item) const { return reinterpret_cast<CTLItem*>(GetItemData(item)); }

// ---- Items.

HTREEITEM CSkinTreeListCtrl::InsertItem(LPCTSTR text, int, HTREEITEM parent, HTREEITEM insertAfter, CTLItem* row) {
  if (parent != nullptr && parent != TVI_ROOT) {
    // PaintRow asks this flag, not the native control, whether to draw an expand glyph. The root
    // is skipped because it is no real item and has no row.
    if (CTLItem* parentRow = GetRow(parent)) {
      parentRow->hasChildren = true;
    }
  }
  TVINSERTSTRUCTW insert{.hParent = parent, .hInsertAfter = insertAfter};
  insert.item = TVITEMW{.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                        .pszText = const_cast<LPWSTR>(text),
                        .iImage = 0,
                        .iSelectedImage = 0,
                        .lParam = reinterpret_cast<LPARAM>(row)};
  const HTREEITEM item = CTreeCtrl::InsertItem(&insert);
  if (row != nullptr) {
    row->treeItem = item;
  }
  return item;
}

void CSkinTreeListCtrl::DeleteItem(HTREEITEM item, bool deleteEmptyParent) {
  if (item == nullptr) {
    return;
  }
  // The parent has to be read now, since the handle is no longer valid once the item is deleted.
  const HTREEITEM parent = GetParentItem(item);
  DeleteSubtreeRows(item);
  CTreeCtrl::DeleteItem(item);
  // The recursion climbs while it leaves parents empty: with A holding just B and B just C,
  // deleting C removes B and then A. A parent with another child ends it.
  if (deleteEmptyParent && parent != nullptr && parent != TVI_ROOT && !ItemHasChildren(parent)) {
    DeleteItem(parent, true);
  }
}

// The control owns the rows of the children too: deleting only the item's own row would lose theirs.
void CSkinTreeListCtrl::DeleteSubtreeRows(HTREEITEM item) {
  // TVI_ROOT is a pseudo handle without data of its own, so the whole top-level chain is released
  // instead.
  if (item == TVI_ROOT) {
    ReleaseItemData(GetRootItem());
    return;
  }
  ReleaseItemData(GetChildItem(item));
  delete GetRow(item);
  // The native deletion that follows can send notifications while the item still exists; with the
  // data at 0, GetRow answers null instead of a freed pointer.
  SetItemData(item, 0);
}

BOOL CSkinTreeListCtrl::DeleteAllItems() {
  redrawSuspended = 1;
  SetRedraw(FALSE);
  BOOL deleted = FALSE;
  {
    CWaitCursor wait;
    ReleaseItemData(GetRootItem());
    deleted = CTreeCtrl::DeleteAllItems();
    // A new item may get the handle value of a deleted one, and OnSelChangedReflect would then
    // take its selection for no change. The reset follows the deletion because that can itself
    // report selection changes.
    lastSelected_ = nullptr;
  }
  // The flag is cleared before drawing resumes; a paint that came with it still set would show the
  // background alone.
  redrawSuspended = 0;
  SetRedraw(TRUE);
  Invalidate();
  return deleted;
}

void CSkinTreeListCtrl::ReleaseItemData(HTREEITEM first) {
  for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
    delete GetRow(item);
    // Zeroing the data makes a second pass harmless, as deleting null does nothing. The item
    // itself stays, so its siblings and children can still be reached.
    SetItemData(item, 0);
    if (ItemHasChildren(item)) {
      ReleaseItemData(GetChildItem(item));
    }
  }
}

void CSkinTreeListCtrl::CollectItems(std::vector<HTREEITEM>& items, HTREEITEM first) {
  for (HTREEITEM item = first; item != nullptr; item = GetNextSiblingItem(item)) {
    items.push_back(item);
    // For A with children A1 and A2, followed by B, the order is A, A1, A2, B. An item without
    // children passes null, which ends the inner loop at once.
    CollectItems(items, GetChildItem(item));
  }
}

HTREEITEM CSkinTreeListCtrl::FindItemByText(LPCTSTR text, int& depth, HTREEITEM parent) {
  if (text == nullptr) {
    return nullptr;
  }
  const HTREEITEM first = parent == nullptr || parent == TVI_ROOT ? GetRootItem() : GetChildItem(parent);
  for (HTREEITEM child = first; child != nullptr; child = GetNextSiblingItem(child)) {
    const CTLItem* row = GetRow(child);
    if (row != nullptr && row->GetKey() != nullptr && crt::EqualsIgnoreAsciiCase(row->GetKey(), text)) {
      return child;
    }
    if (depth > 1) {
      // The count is shared by the whole search and not given back after a descent. With depth 2
      // the children of the first non-matching item are searched, which leaves 1, so its later
      // siblings are compared but not entered. The caller's variable changes too.
      --depth;
      if (const HTREEITEM found = FindItemByText(text, depth, child)) {
        return found;
      }
    }
  }
  return nullptr;
}

void CSkinTreeListCtrl::OnSelChanged(HTREEITEM) {}

void CSkinTreeListCtrl::OnLayoutChanged() {}

void CSkinTreeListCtrl::OnItemToggled(HTREEITEM) {}

// ---- Columns and sorting.

BOOL CSkinTreeListCtrl::SortItems(int, BOOL) {
  // The sort runs to its end inside SortChildrenCB, so a pointer to this local stays valid for
  // every comparison. Direction 0 means ascending.
  const CTLItem::SortParams params{.column = header_.sortColumn, .ascending = header_.sortDirection == 0};
  TVSORTCB sort{.hParent = TVI_ROOT, .lpfnCompare = &CompareRows, .lParam = reinterpret_cast<LPARAM>(&params)};
  return SortChildrenCB(&sort);
}

int CSkinTreeListCtrl::CompareRows(LPARAM first, LPARAM second, LPARAM sortParams) {
  const auto* row = reinterpret_cast<const CTLItem*>(first);
  // The result is handed on unchanged, so Compare has to apply the direction itself. A null first
  // row has no object to ask and counts as equal.
  return row != nullptr ? row->Compare(reinterpret_cast<const CTLItem*>(second),
                                       *reinterpret_cast<const CTLItem::SortParams*>(sortParams))
                        : 0;
}

void CSkinTreeListCtrl::HideColumn(int index, bool hide) {
  if (index < 0) {
    return;
  }
  const auto slot = static_cast<size_t>(index);
  if (hide) {
    CRect column;
    header_.GetItemRect(index, &column);
    // The saved widths grow on demand: hiding column 3 with two entries stored makes four. Showing
    // a column beyond the stored entries leaves its width alone.
    if (header_.savedWidths.size() <= slot) {
      header_.savedWidths.resize(slot + 1);
    }
    header_.savedWidths[slot] = column.Width();
    SetColumnWidth(index, 0);
  } else if (slot < header_.savedWidths.size()) {
    SetColumnWidth(index, header_.savedWidths[slot]);
  }
}

void CSkinTreeListCtrl::SetColumnWidth(int index, int width) {
  HDITEMW item{.mask = HDI_WIDTH, .cxy = width};
  header_.SetItem(index, &item);
}

int CSkinTreeListCtrl::ColumnAlignment(int index) const {
  HDITEMW item{.mask = HDI_FORMAT};
  // A column the header can't describe is drawn left-aligned.
  if (!header_.GetItem(index, &item)) {
    return 0;
  }
  if (item.fmt & HDF_RIGHT) {
    return 1;
  }
  return (item.fmt & HDF_CENTER) ? 2 : 0;
}

int CSkinTreeListCtrl::GetItemColumnWidth(HTREEITEM item, int column, CDC* dc) {
  const CTLItem* row = GetRow(item);
  const LPCTSTR text = row != nullptr ? row->GetText(column) : nullptr;
  return text != nullptr ? static_cast<int>(GetMultilineTextExtent(text, dc).cx) + 24 : 0;
}

void CSkinTreeListCtrl::DrawCellText(CDC* dc, LPCTSTR text, RECT rect, int width, int alignment) {
  std::u16string shown = text != nullptr ? text : u"";
  bool shortened = false;
  // With a width of 100 the text loses characters until it measures at most 92. If it was cut, one
  // more character makes way for the dots.
  while (!shown.empty() && TextWidth(*dc, shown) > width - 8) {
    DropLastCharacter(shown);
    shortened = true;
  }
  if (shortened) {
    if (!shown.empty()) {
      DropLastCharacter(shown);
    }
    shown += u"...";
  }
  // The right edge keeps 4 pixels free. A column hidden at width 0 puts it left of the start, so
  // nothing is drawn, not even the dots.
  rect.right = rect.left + width - 4;
  if (!shown.empty() && rect.right > rect.left) {
    // Row texts come from outside: an "&" in them is a character, not a prefix.
    dc->DrawText(shown.data(), static_cast<int>(shown.size()), &rect,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextAlignment(alignment));
  }
}

// ---- Messages.

int CSkinTreeListCtrl::OnCreate(LPCREATESTRUCT create) {
  if (CTreeCtrl::OnCreate(create) == -1) {
    return -1;
  }
  CDC* dc = GetDC();
  SetItemHeight(static_cast<SHORT>(ScaledToScreen(24, dc)));
  if (dc != nullptr) {
    ReleaseDC(dc);
  }
  CreateUIFont(normalFont_, 90);
  // The bold font is made from the normal one's description, so the two differ in weight alone.
  LOGFONTW bold;
  normalFont_.GetLogFont(&bold);
  bold.lfWeight = FW_BOLD;
  boldFont_.CreateFontIndirect(&bold);
  return 0;
}

// Nothing is erased here because OnPaint fills the whole band off screen; a separate erase would
// flicker.
BOOL CSkinTreeListCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

void CSkinTreeListCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CRect band = client;
  // The band covers the window or all columns, whichever is wider: 400 pixels of window and 600 of
  // columns give 600. With a negative offset the part to the right can then move into view.
  band.right = band.left + std::max(client.Width(), header_.totalWidth);
  paint.SetViewportOrg(horizontalOffset, 0);
  CMemDC memory(&paint, band);
  memory.FillSolidRect(&band, GetSysColor(COLOR_WINDOW));
  CPen gridPen(PS_SOLID, 1, kGridLine);
  GlyphPainter glyphs(memory, collapsedGlyph_, expandedGlyph_);
  const int unit = ScaledToScreen(12, &paint);
  if (redrawSuspended) {
    return;
  }
  // One row more than fit, so that a partly visible last row is painted too.
  HTREEITEM item = GetFirstVisibleItem();
  // PaintRow uses the row without a check, so the walk stops at the first item whose row is
  // missing or already released.
  for (UINT painted = 0; item != nullptr && painted <= GetVisibleCount() && GetRow(item) != nullptr; ++painted) {
    PaintRow(memory, band, item, unit, glyphs, gridPen);
    item = GetNextVisibleItem(item);
  }
}

void CSkinTreeListCtrl::PaintRow(CDC& dc, const CRect& band, HTREEITEM item, int unit, GlyphPainter& glyphs,
                                 CPen& gridPen) {
  CTLItem& row = *GetRow(item);
  const bool selected = (GetItemState(item, TVIS_SELECTED) & TVIS_SELECTED) != 0;
  CRect label;
  CRect rowRect;
  GetItemRect(item, &label, TRUE);
  GetItemRect(item, &rowRect, FALSE);
  // With several columns a deeply indented row starts no further right than the end of the first
  // column: a label at 150 in a column 120 wide gives 120.
  rowRect.left = header_.columnCount < 2 ? label.left : std::min(header_.GetColumnWidth(0), label.left);
  rowRect.right = header_.totalWidth;
  const CRect rowBand(band.left, rowRect.top, band.right, rowRect.bottom);

  dc.SetBkMode(TRANSPARENT);
  COLORREF bandColor = GetSysColor(COLOR_WINDOW);
  if (selected || row.ownBackground) {
    // Selection wins over a row's own background, and the text colour follows the same choice.
    bandColor = selected ? kSelectedBand : row.backgroundColor;
    dc.FillSolidRect(&rowBand, bandColor);
  }
  dc.SetBkColor(bandColor);
  dc.SetTextColor(selected ? kSelectedText : row.textColor);
  {
    ScopedSelection font(dc, row.bold ? &boldFont_ : &normalFont_);
    PaintColumnTexts(dc, row, rowRect, rowBand.Width(), unit);
  }
  // Window colours are put back before the row's own drawing runs, so it doesn't inherit the
  // selection's.
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(GetSysColor(COLOR_WINDOW));

  if (row.hasChildren) {
    const bool expanded = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    // Centred vertically: a glyph of 10 in a row of 24 starts 12 - 5 = 7 pixels below the top.
    glyphs.Draw(dc, expanded, label.left - kGlyphLeftOfLabel, rowRect.top + (rowRect.Height() / 2 - glyphs.Size() / 2));
  }
  // A negative index means no icon, and one beyond the loaded icons is skipped.
  if (row.iconIndex >= 0 && static_cast<size_t>(row.iconIndex) < icons.size()) {
    DrawIconEx(dc.m_hDC, label.left + unit / 2, rowRect.top + rowRect.Height() / 2 - kIconSize / 2,
               icons[static_cast<size_t>(row.iconIndex)], kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  }
  row.Draw(&dc, label);
  ScopedSelection pen(dc, &gridPen);
  // The line lies on the row's last pixel, as the rectangle's bottom already belongs to the next
  // row. It is drawn last and so stays visible over the row's own drawing.
  dc.MoveTo(band.left, rowRect.bottom - 1);
  dc.LineTo(band.right, rowRect.bottom - 1);
}

void CSkinTreeListCtrl::PaintColumnTexts(CDC& dc, const CTLItem& row, const CRect& rowRect, int bandWidth, int unit) {
  // With a unit of 12 the text starts 24 pixels in, clear of the icon that covers pixels 6 to 18
  // after the label's left.
  const int indent = 2 * unit;
  if (const LPCTSTR text = row.GetText(0)) {
    const int end = row.spansAllColumns ? bandWidth : header_.GetColumnWidth(0);
    // For a row starting at 40 in a first column of 200, the indent of 24 leaves 200 - 40 - 24 =
    // 136 pixels.
    DrawCellText(&dc, text, RECT{rowRect.left + indent, rowRect.top, end, rowRect.bottom}, end - rowRect.left - indent,
                 0);
  }
  int x = header_.GetColumnWidth(0);
  for (int column = 1; column < header_.columnCount; ++column) {
    const int width = header_.GetColumnWidth(column);
    if (const LPCTSTR text = row.GetText(column)) {
      DrawCellText(&dc, text, RECT{x, rowRect.top, x + width, rowRect.bottom}, width, ColumnAlignment(column));
    }
    // A column without a text still takes its width, so that later texts stay under their headers.
    x += width;
  }
}

void CSkinTreeListCtrl::OnLButtonDown(UINT, CPoint point) {
  if (const HTREEITEM item = SelectableItemAt(point)) {
    SelectAndFocus(item);
    return;
  }
  if (header_.columnCount > 0 && point.x >= header_.GetColumnWidth(0)) {
    Default();
    return;
  }
  UINT flags = 0;
  // Content is painted shifted by the offset, so it is subtracted to get back to tree coordinates:
  // x 30 with an offset of -50 tests 80.
  const HTREEITEM item = HitTest(CPoint(point.x - horizontalOffset, point.y), &flags);
  if (item == nullptr || !(flags & TVHT_ONITEMBUTTON)) {
    Default();
    return;
  }
  Expand(item, TVE_TOGGLE);
  OnItemToggled(item);
  // This direct call goes past the lastSelected_ filter, so subclasses hear of the toggle even
  // though the selection may be the same, or null.
  OnSelChanged(GetSelectedItem());
}

void CSkinTreeListCtrl::OnRButtonDown(UINT, CPoint point) {
  if (const HTREEITEM item = SelectableItemAt(point)) {
    // The native control doesn't move the selection on a right press; doing it here makes later
    // commands act on the row under the pointer.
    SelectAndFocus(item);
    return;
  }
  Default();
}

HTREEITEM CSkinTreeListCtrl::SelectableItemAt(CPoint point) const {
  UINT flags = 0;
  const HTREEITEM item = HitTest(point, &flags);
  return (flags & kSelectingParts) ? item : nullptr;
}

void CSkinTreeListCtrl::SelectAndFocus(HTREEITEM item) {
  SelectItem(item);
  SetFocus();
}

void CSkinTreeListCtrl::OnDestroy() {
  // Rows are reached through messages to the control, so they are freed before the window finishes
  // its destruction.
  ReleaseItemData(GetRootItem());
  if (header_.m_hWnd != nullptr) {
    header_.DestroyWindow();
  }
  CTreeCtrl::OnDestroy();
  normalFont_.DeleteObject();
  boldFont_.DeleteObject();
}

void CSkinTreeListCtrl::OnSelChangedReflect(NMHDR* notification, LRESULT*) {
  const HTREEITEM item = reinterpret_cast<NMTREEVIEWW*>(notification)->itemNew.hItem;
  // Repeated reports of the same item are dropped. During OnSelChanged the field still holds the
  // previous item.
  if (item != lastSelected_) {
    OnSelChanged(item);
    lastSelected_ = item;
  }
}
