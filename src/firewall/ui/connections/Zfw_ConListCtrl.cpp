/*
 * Runs the connections list: its columns, options, sorting and refreshes. Initialise reads the
 * options and fills the list through SetDetailsView, which ends in Rebuild; from then on the timer
 * calls Refresh, which polls the firewall with this list as the callback. Switching between the
 * grouped and the flat display also goes through Rebuild. The key index and the marked rows refer
 * to tree items, so they must be emptied or remade whenever the items are.
 */
#include "firewall/ui/connections/Zfw_ConListCtrl.h"

#include <algorithm>
#include <array>

#include "crt/Format.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "firewall/ui/connections/ConnectionTexts.h"
#include "firewall/ui/connections/ConnectionsPage.h"
#include "firewall/ui/connections/RedrawSuspension.h"
#include "gdi/Images.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "mfc/AfxResources.h"
#include "mfc/CDC.h"
#include "mfc/CWaitCursor.h"
#include "utilities/UiFont.h"

namespace zfw_connection_list {
namespace {

constexpr int kHeaderHeight = 34;
constexpr UINT kHeaderLeft = 140;
constexpr UINT kHeaderBackground = 139;
constexpr UINT kHeaderRight = 138;
constexpr UINT kHeaderSeparator = 137;
constexpr std::array<WORD, 3> kRowIcons = {205, 206, 207};
constexpr int kRowIconSize = 12;

constexpr std::array<UINT, kConnectionColumnCount> kTitles = {312, 313, 314, 315, 317, 318, 319, 320, 321, 322};
constexpr UINT kWidestStateText = 309;
constexpr int kAddressWidth = 300;
constexpr int kLocalAddressWidth = 95;
constexpr int kTitlePadding = 16;
constexpr int kStatePadding = 10;
constexpr int kCounterPadding = 12 + 10;
// Shown only in the detailed view.
constexpr std::array<int, 5> kDetailColumns = {3, 4, 5, 7, 9};

// The local address and the four counters.
bool IsRightAligned(int column) { return column == 3 || column >= 6; }

int TextWidth(CDC* dc, const std::u16string& text) { return GetMultilineTextExtent(text, dc).cx; }

// 1 reads as on; an option whose value cannot be read keeps its setting.
void ReadOption(IZemroCore* core, const char16_t* name, bool& option) {
  int32_t value = 0;
  if (core != nullptr && core->GetUIValue(name, &value, sizeof value) == 0) {
    option = value == 1;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(Zfw_ConListCtrl, ZmTreeList)
ON_WM_TIMER()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
ON_MESSAGE(WM_APP, OnAppMessage)
END_MESSAGE_MAP()

Zfw_ConListCtrl::Zfw_ConListCtrl() {
  headerHeight = kHeaderHeight;
  LoadBitmaps(kHeaderLeft, kHeaderBackground, kHeaderRight, kHeaderSeparator);
}

Zfw_ConListCtrl::~Zfw_ConListCtrl() { ReleaseRowIcons(); }

// ---- The tree-list base's operations.

void Zfw_ConListCtrl::OnSelChanged(HTREEITEM item) {
  const Zfw_ConListItem* row = RowOf(item);
  if (page_ != nullptr && row != nullptr) {
    page_->ShowDetails(*row);
  }
}

BOOL Zfw_ConListCtrl::SortItems(int column, BOOL ascending) {
  CSkinHeaderCtrl& header = Header();
  if (column == 0) {
    if (flatDisplay_) {
      // Switched before Rebuild, whose refresh may call SortItems again; with the old value a
      // nested call for the same column would rebuild once more, without end.
      flatDisplay_ = false;
      Rebuild();
      return TRUE;
    }
    header.sortDirection = -1;
  } else if (column < 0) {
    header.sortDirection = -1;
  } else {
    if (!flatDisplay_) {
      flatDisplay_ = true;
      Rebuild();
      return TRUE;
    }
    ZmTreeList::SortItems(column, ascending);
  }
  // The index leads from connection keys to tree items, so it is made anew once the order is
  // settled.
  RebuildKeyIndex();
  live_ = true;
  Invalidate();
  return TRUE;
}

void Zfw_ConListCtrl::LoadIcons() { LoadRowIcons(); }

void Zfw_ConListCtrl::LoadRowIcons() {
  // Makes a repeated load possible without leaking the icons of the earlier one.
  ReleaseRowIcons();
  for (const WORD id : kRowIcons) {
    // An icon that fails to load is kept as null, so the others stay at their expected positions.
    icons.push_back(static_cast<HICON>(
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON, kRowIconSize, kRowIconSize, 0)));
  }
}

void Zfw_ConListCtrl::ReleaseRowIcons() {
  for (const HICON icon : icons) {
    if (icon != nullptr) {
      DestroyIcon(icon);
    }
  }
  icons.clear();
}

void Zfw_ConListCtrl::InitColumns() {
  columnTitles.clear();
  for (const UINT id : kTitles) {
    columnTitles.push_back(htmlui::LanguageString(id));
  }
}

void Zfw_ConListCtrl::InsertHeaderColumns(CDC* dc) {
  InitColumns();
  // The counter columns share the width of their widest title: at 80 pixels each becomes 80 + 22 =
  // 102 wide.
  int counterWidth = 0;
  for (int column = 6; column < kConnectionColumnCount; ++column) {
    counterWidth = std::max(counterWidth, TextWidth(dc, columnTitles[static_cast<size_t>(column)]));
  }
  const std::array<int, kConnectionColumnCount> defaults = {
      kAddressWidth,
      TextWidth(dc, columnTitles[1]) + kTitlePadding,
      TextWidth(dc, columnTitles[2]) + kTitlePadding,
      kLocalAddressWidth,
      TextWidth(dc, columnTitles[4]) + kTitlePadding,
      TextWidth(dc, htmlui::LanguageString(kWidestStateText)) + kStatePadding,
      counterWidth + kCounterPadding,
      counterWidth + kCounterPadding,
      counterWidth + kCounterPadding,
      counterWidth + kCounterPadding};
  CSkinHeaderCtrl& header = Header();
  for (int column = 0; column < kConnectionColumnCount; ++column) {
    const auto slot = static_cast<size_t>(column);
    // A saved width wins over the default. With four saved, columns 0 to 3 use them; column 4
    // takes its default and extends the list to five, so column 5 again finds none.
    const int width = slot < header.savedWidths.size() ? header.savedWidths[slot] : defaults[slot];
    HDITEMW item{.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH,
                 .cxy = width,
                 .pszText = columnTitles[slot].data(),
                 .fmt = HDF_STRING | (IsRightAligned(column) ? HDF_RIGHT : HDF_LEFT)};
    header.InsertItem(column, &item);
    ++header.columnCount;
    if (header.savedWidths.size() <= slot) {
      header.savedWidths.resize(slot + 1);
    }
    header.savedWidths[slot] = width;
    header.ComputeTotalWidth();
    UpdateWindow();
  }
}

// ---- Life and options.

void Zfw_ConListCtrl::Initialise(ZmAppContext& context) {
  CWaitCursor wait;
  // Ends the old resolver first, so its worker posts nothing more to this window. The window must
  // exist by now, since the new resolver keeps its handle.
  resolver_.reset();
  resolver_ = CreateAddressResolver(GetSafeHwnd());
  firewall_ = context.Firewall();
  ReadOption(context.Core(), u"fw_conlist_view_mode", detailsView_);
  ReadOption(context.Core(), u"fw_conlist_full_path", fullPath_);
  ReadOption(context.Core(), u"fw_conlist_resolve_names", resolveNames_);
  // Set before the first fill, so that the rows are built at once in the display the header's sort
  // column calls for.
  flatDisplay_ = Header().sortColumn != 0;
  // Called even though the value is unchanged: it applies the column visibility and does the first
  // fill.
  SetDetailsView(detailsView_);
}

void Zfw_ConListCtrl::SetDetailsView(bool on) {
  {
    const RedrawSuspension suspended(*this);
    detailsView_ = on;
    for (const int column : kDetailColumns) {
      // Hiding a hidden column again would remember its width as 0.
      if (on || Header().GetColumnWidth(column) > 0) {
        HideColumn(column, !on);
      }
    }
  }
  Header().ComputeTotalWidth();
  // The view affects how rows read, such as the remote column of a listening connection, so they
  // are built again.
  Rebuild();
}

void Zfw_ConListCtrl::SetFullPath(bool on) {
  // The flat display ignores the option altogether and keeps the earlier setting.
  if (flatDisplay_ || on == fullPath_) {
    return;
  }
  fullPath_ = on;
  // Walks the top level only, where the grouped display has its application rows.
  for (HTREEITEM item = GetRootItem(); item != nullptr; item = GetNextSiblingItem(item)) {
    if (Zfw_ConListItem* row = RowOf(item)) {
      row->SetColumnText(0, on ? row->path : FileNameOfPath(row->path));
    }
  }
  ::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Zfw_ConListCtrl::SetResolveNames(bool on) {
  {
    const RedrawSuspension suspended(*this);
    resolveNames_ = on;
    std::vector<HTREEITEM> items;
    CollectItems(items, GetRootItem());
    for (const HTREEITEM item : items) {
      Zfw_ConListItem* row = RowOf(item);
      if (row != nullptr && row->kind == RowKind::Connection) {
        // Cleared before the texts are made. Answers that arrive while the option is off are
        // dropped, so an earlier request is no proof that the name was ever shown.
        row->flags &= ~(Zfw_ConListItem::kLocalNameRequested | Zfw_ConListItem::kNameRequested);
        row->SetColumnText(0, RemoteColumnText(*row));
        row->SetColumnText(3, AddressText(*row, row->connection.local, true));
      }
    }
  }
  Invalidate();
}

void Zfw_ConListCtrl::Rebuild() {
  // Both hold tree items that the deletion below makes invalid.
  keyIndex_.clear();
  marked_.clear();
  DeleteAllItems();
  {
    const RedrawSuspension suspended(*this);
    if (firewall_ != nullptr) {
      // The reset comes before the poll in Refresh, which has to fill the emptied list.
      firewall_->ResetConnections(this);
    }
    live_ = false;
    Refresh();
    // SortItems also sets this, but the refresh sorts only when a re-sort was asked for.
    live_ = true;
  }
  UpdateWindow();
}

void Zfw_ConListCtrl::Refresh() {
  // Inside Rebuild this scope is nested and does nothing; the outer one repaints.
  const RedrawSuspension suspended(*this);
  // Cleared before the poll and read after it, so however many rows ask for a new order, the list
  // is sorted once.
  resort_ = false;
  // Runs before the poll, so the marks this poll sets stay at least until the next refresh.
  ExpireMarks();
  if (firewall_ != nullptr) {
    firewall_->PollConnections(this);
  }
  if (resort_) {
    SortItems(Header().sortColumn, Header().sortDirection == 0);
  }
}

// ---- Window messages.

void Zfw_ConListCtrl::OnTimer(UINT_PTR id) {
  if (id == kRefreshTimer) {
    Refresh();
    return;
  }
  Default();
}

void Zfw_ConListCtrl::OnRButtonDown(UINT flags, CPoint point) {
  ZmTreeList::OnRButtonDown(flags, point);
  // Read after the base has handled the click, so the menu goes with the selection as it then
  // stands.
  const Zfw_ConListItem* row = SelectedRow();
  if (page_ != nullptr && row != nullptr && row->kind == RowKind::Connection &&
      !IsListeningState(row->connection.state)) {
    // The page expects a screen point; the conversion overwrites the client point, which the base
    // has already used.
    ClientToScreen(&point);
    page_->ShowContextMenu(point);
  }
}

void Zfw_ConListCtrl::OnDestroy() {
  // Done while the rows still exist, before the base handles the destruction.
  if (firewall_ != nullptr) {
    firewall_->ResetConnections(this);
  }
  keyIndex_.clear();
  marked_.clear();
  ZmTreeList::OnDestroy();
}

LRESULT Zfw_ConListCtrl::OnAppMessage(WPARAM code, LPARAM result) {
  if (code != kResolvedNameNotification) {
    return Default();
  }
  // Takes ownership before any test, so a name that arrives after resolving was switched off is
  // freed too.
  const std::unique_ptr<Zfw_ResolveRequest> name(reinterpret_cast<Zfw_ResolveRequest*>(result));
  if (resolveNames_ && resolver_ != nullptr && name != nullptr) {
    ApplyName(*name);
  }
  return 0;
}

Zfw_ConListItem* Zfw_ConListCtrl::SelectedRow() const { return RowOf(GetSelectedItem()); }

Zfw_ConListItem* Zfw_ConListCtrl::RowOf(HTREEITEM item) const {
  // Null for no item and for a row of another type alike, so callers test the result.
  return item != nullptr ? dynamic_cast<Zfw_ConListItem*>(GetRow(item)) : nullptr;
}

}  // namespace zfw_connection_list
