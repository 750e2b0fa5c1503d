/*
 * Turns a list's column titles into header columns and later fits those columns to the rows.
 * InsertHeaderColumns has the concrete list fill columnTitles, then records the width it gave each
 * column in savedWidths, where AutoSizeColumns looks when no row is visible. LoadViewSettings has
 * to run before it, because saved widths take precedence over measured titles.
 */
#include "behaviors/treelist/ZmTreeList.h"

#include <algorithm>

#include "firewall/ZmTreeListItem.h"
#include "utilities/UiFont.h"

namespace {

constexpr int kTitlePadding = 12;
constexpr int kAutoSizePadding = 50;

}  // namespace

BEGIN_MESSAGE_MAP(ZmTreeList, CSkinTreeListCtrl)
ON_MESSAGE(CSkinHeaderCtrl::kColumnsChangedMessage, OnHeaderColumnsChanged)
END_MESSAGE_MAP()

void ZmTreeList::LoadIcons() {}

void ZmTreeList::OnColumnsResized() {}

void ZmTreeList::PlaceEndButton(HTREEITEM) {}

LRESULT ZmTreeList::OnHeaderColumnsChanged(WPARAM, LPARAM) {
  OnColumnsResized();
  return 0;
}

bool ZmTreeList::LoadViewSettings() {
  Header().LoadState();
  return true;
}

void ZmTreeList::ShowSelection(HTREEITEM) {}

int ZmTreeList::GetColumnTitleWidth(int column, CDC* dc) {
  if (column < 0 || static_cast<size_t>(column) >= columnTitles.size()) {
    return 0;
  }
  return GetMultilineTextExtent(columnTitles[static_cast<size_t>(column)], dc).cx + kTitlePadding;
}

void ZmTreeList::InsertHeaderColumns(CDC* dc) {
  InitColumns();
  CSkinHeaderCtrl& header = Header();
  for (size_t index = 0; index < columnTitles.size(); ++index) {
    const int column = static_cast<int>(index);
    // With savedWidths {80} and two titles, the first column gets 80 and the second its measured
    // title plus 12. The font selected into dc decides that measure.
    const int width = index < header.savedWidths.size() ? header.savedWidths[index] : GetColumnTitleWidth(column, dc);
    HDITEMW item{.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH,
                 .cxy = width,
                 .pszText = columnTitles[index].data(),
                 .fmt = HDF_STRING};
    header.InsertItem(column, &item);
    ++header.columnCount;
    if (header.savedWidths.size() <= index) {
      header.savedWidths.resize(index + 1);
    }
    header.savedWidths[index] = width;
    header.ComputeTotalWidth();
    UpdateWindow();
  }
}

void ZmTreeList::AutoSizeColumns(CDC* dc) {
  CSkinHeaderCtrl& header = Header();
  for (int column = 0; column < header.columnCount; ++column) {
    int widest = 0;
    bool anyVisible = false;
    for (HTREEITEM item = GetFirstVisibleItem(); item != nullptr; item = GetNextVisibleItem(item)) {
      anyVisible = true;
      widest = std::max(widest, GetItemColumnWidth(item, column, dc));
    }
    // Without this, a list with no rows would shrink its columns to the bare 50; a saved width of
    // 90 gives 140 instead.
    if (!anyVisible) {
      const auto slot = static_cast<size_t>(column);
      widest = slot < header.savedWidths.size() ? header.savedWidths[slot] : 0;
    }
    SetColumnWidthNow(column, widest + kAutoSizePadding);
  }
}

void ZmTreeList::SetColumnWidthNow(int column, int width) {
  HDITEMW item{.mask = HDI_WIDTH, .cxy = width};
  Header().SetItem(column, &item);
  Header().ComputeTotalWidth();
  UpdateWindow();
}

void ZmTreeList::OnItemToggled(HTREEITEM item) { MarkCollapsed(item); }

void ZmTreeList::MarkCollapsed(HTREEITEM item) {
  // A row of another type, or none, is skipped. The bit is only set here, so expanding the item
  // again leaves an earlier mark in place.
  auto* row = dynamic_cast<ZmTreeListItem*>(GetRow(item));
  if (row != nullptr && (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) == 0) {
    row->flags |= ZmTreeListItem::kCollapsedByUser;
  }
}
