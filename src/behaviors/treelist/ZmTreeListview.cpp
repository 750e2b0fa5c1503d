/*
 * Lays out a tree, its header and a horizontal bar in one window and keeps them in step. OnCreate
 * creates them in that order and fills the list; afterwards resizing the window and changing a
 * column both end in UpdateLayout, which compares the header's total width with the tree's client
 * width to show or hide the bar. The list's horizontalOffset is the shared scroll state, zero or
 * negative, and serves as the header's x. The right edge of layout holds the last total width laid
 * out.
 */
#include "behaviors/treelist/ZmTreeListview.h"

#include <algorithm>

#include "behaviors/controls/ScreenScaling.h"
#include "behaviors/treelist/ZmTreeList.h"
#include "htmlui/windows/ChildControlIds.h"
#include "mfc/CDC.h"
#include "utilities/UiFont.h"

namespace {

constexpr DWORD kTreeStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP;
constexpr DWORD kHeaderStyle = WS_CHILD | WS_VISIBLE | HDS_BUTTONS;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED | SBS_HORZ | SBS_TOPALIGN;
constexpr int kLineStep = 6;
constexpr int kUiFontSize = 90;

// T × (total / T + 1), the header's width in whole tree widths; 0 for a tree of no width.
int WholeWidthsAbove(int unit, int total) { return unit > 0 ? unit * (total / unit + 1) : 0; }

int ClientWidthOf(const CWnd& window) {
  CRect client;
  window.GetClientRect(&client);
  return client.Width();
}

int ClientHeightOf(const CWnd& window) {
  CRect client;
  window.GetClientRect(&client);
  return client.Height();
}

}  // namespace

BEGIN_MESSAGE_MAP(ZmTreeListview, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

ZmTreeListview::ZmTreeListview(ZmTreeList* list, int treeId) : treeControlId(treeId), treeList(list) {}

// The view must be allocated with new, and nothing may touch its members after this returns. The
// child windows are already destroyed by now, so the list has no live window when it is deleted.
void ZmTreeListview::PostNcDestroy() {
  delete treeList;
  treeList = nullptr;
  delete this;
}

// ---- Creation.

int ZmTreeListview::OnCreate(LPCREATESTRUCT create) {
  if (treeList == nullptr || CWnd::OnCreate(create) == -1) {
    return -1;
  }
  CClientDC dc(this);
  // Scales the height in place, so it must happen once, and before the header and the tree's
  // rectangle use it.
  treeList->headerHeight = ScaledToScreen(treeList->headerHeight, &dc);
  layout = CRect(0, treeList->headerHeight, 1, 1);
  treeList->Create(kTreeStyle, layout, this, static_cast<UINT>(treeControlId));
  treeList->LoadIcons();
  if (!CreateHeader()) {
    return 0;
  }
  CFont font;
  CreateUIFont(font, kUiFontSize);
  CFont* previousFont = dc.SelectObject(&font);
  treeList->InsertHeaderColumns(&dc);
  CSkinHeaderCtrl& header = treeList->Header();
  layout.right = header.totalWidth;
  header.MoveWindow(0, 0, header.totalWidth + 1, treeList->headerHeight);
  scrollBar.Create(kBarStyle, CRect(0, 0, 1, 1), this, htmlui::NextChildControlId());
  SCROLLINFO page{.cbSize = sizeof(SCROLLINFO), .fMask = SIF_PAGE, .nPage = static_cast<UINT>(header.totalWidth)};
  scrollBar.SetScrollInfo(&page);
  FillAndSize(dc);
  // The font is destroyed before dc, being declared later, and a font must not be deleted while it
  // is still selected.
  dc.SelectObject(previousFont);
  return 0;
}

bool ZmTreeListview::CreateHeader() {
  CSkinHeaderCtrl& header = treeList->Header();
  header.fontPending = false;
  header.multiLineTitles = true;
  if (!header.Create(kHeaderStyle, CRect(0, 0, 1, treeList->headerHeight), this, kHeaderId)) {
    return false;
  }
  // Needs the header window, and has to precede InsertHeaderColumns, which prefers the widths
  // restored here.
  treeList->LoadViewSettings();
  return true;
}

void ZmTreeListview::FillAndSize(CDC& dc) {
  treeList->FillItems();
  treeList->SetFocus();
  // The rows must be in place to be measured. Each width set here makes the header notify this
  // view, so FollowColumnResize has updated the layout before the selection is shown.
  treeList->AutoSizeColumns(&dc);
  treeList->ShowSelection(treeList->GetSelectedItem());
}

// ---- Layout.

CRect ZmTreeListview::Client() const {
  CRect client;
  GetClientRect(&client);
  return client;
}

int ZmTreeListview::HeaderX() const {
  CRect header;
  treeList->Header().GetWindowRect(&header);
  ScreenToClient(&header);
  return header.left;
}

int ZmTreeListview::HeaderHeight() const {
  CRect header;
  treeList->Header().GetWindowRect(&header);
  return header.Height();
}

int ZmTreeListview::BarHeight() const {
  CRect bar;
  scrollBar.GetWindowRect(&bar);
  return bar.Height();
}

void ZmTreeListview::OnSize(UINT type, int width, int height) {
  CWnd::OnSize(type, width, height);
  if (treeList == nullptr || treeList->m_hWnd == nullptr) {
    return;
  }
  CSkinHeaderCtrl& header = treeList->Header();
  if (header.m_hWnd != nullptr) {
    // HeaderX is negative while scrolled: at -6 a view 300 wide needs a header of 306 to reach its
    // right edge.
    header.SetWindowPos(nullptr, 0, 0, width - HeaderX(), HeaderHeight(), SWP_NOMOVE | SWP_NOZORDER);
  }
  // The header's height is not taken off yet, because the bar is placed at the tree's client
  // height: in a view 200 high with a bar of 17 it lands at 183, flush with the bottom.
  // UpdateLayout then shortens the tree.
  treeList->SetWindowPos(nullptr, 0, 0, width, height - BarHeight(), SWP_NOMOVE | SWP_NOZORDER);
  if (scrollBar.m_hWnd != nullptr) {
    scrollBar.MoveWindow(0, ClientHeightOf(*treeList), width, BarHeight());
  }
  UpdateLayout();
}

void ZmTreeListview::PlaceHeader(int unit) {
  CSkinHeaderCtrl& header = treeList->Header();
  // Takes whole units strictly above the total: 1000 pixels of columns over a unit of 300 give 300
  // * 4 = 1200, and exactly 900 also gives 1200. The surplus keeps the header covering the view
  // after it is shifted left.
  const int width = std::max(Client().Width(), WholeWidthsAbove(unit, header.totalWidth));
  header.MoveWindow(treeList->horizontalOffset, 0, width, HeaderHeight());
  header.ShowWindow(SW_SHOW);
}

void ZmTreeListview::UpdateLayout() {
  if (treeList == nullptr || treeList->m_hWnd == nullptr || treeList->Header().m_hWnd == nullptr ||
      scrollBar.m_hWnd == nullptr) {
    return;
  }
  const CRect client = Client();
  const int treeWidth = ClientWidthOf(*treeList);
  const int total = treeList->Header().totalWidth;
  if (treeWidth >= total) {
    scrollBar.EnableWindow(FALSE);
    scrollBar.ShowWindow(SW_HIDE);
    treeList->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height() - HeaderHeight(), SWP_NOMOVE | SWP_NOZORDER);
    scrollBar.SetScrollRange(0, 0);
    // Must be zero before PlaceHeader, which reads it as the header's x.
    treeList->horizontalOffset = 0;
    treeList->Invalidate();
    PlaceHeader(client.Width());
    return;
  }
  scrollBar.EnableWindow(TRUE);
  scrollBar.ShowWindow(SW_SHOW);
  const CSize wanted(client.Width(), client.Height() - HeaderHeight() - BarHeight());
  CRect tree;
  treeList->GetWindowRect(&tree);
  if (tree.Size() != wanted) {
    treeList->SetWindowPos(nullptr, 0, 0, wanted.cx, wanted.cy, SWP_NOMOVE | SWP_NOZORDER);
  }
  int verticalMin = 0;
  int verticalMax = 0;
  treeList->GetScrollRange(SB_VERT, &verticalMin, &verticalMax);
  const int barWidth = client.Width() - (verticalMax > verticalMin ? GetSystemMetrics(SM_CXVSCROLL) : 0);
  scrollBar.SetWindowPos(nullptr, 0, 0, barWidth, BarHeight(), SWP_NOMOVE | SWP_NOZORDER);
  SCROLLINFO info{.cbSize = sizeof(SCROLLINFO),
                  .fMask = SIF_RANGE | SIF_PAGE,
                  .nMin = 0,
                  .nMax = total,
                  .nPage = static_cast<UINT>(ClientWidthOf(*treeList))};
  scrollBar.SetScrollInfo(&info);
  // Setting the range can clamp the bar's position, so the offset is read back only afterwards.
  // The header is not moved here.
  treeList->horizontalOffset = -scrollBar.GetScrollPos();
}

// ---- Scrolling.

int ZmTreeListview::ScrollTarget(UINT code, UINT thumb) {
  const int position = scrollBar.GetScrollPos();
  // For 1000 pixels in a tree of 300 the limit is 1000 - 300 + 1 = 701, so the last position is
  // 700, where the last column meets the tree's right edge.
  const int last = scrollBar.GetScrollLimit() - 1;
  const int page = ClientWidthOf(*treeList);
  switch (code) {
    case SB_LINELEFT:
      return std::max(position - kLineStep, 0);
    case SB_LINERIGHT:
      return std::min(position + kLineStep, last);
    case SB_PAGELEFT:
      return std::max(position - page, 0);
    case SB_PAGERIGHT:
      return std::min(position + page, last);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Rounds up to the next step, even from an exact multiple: 13 gives (2 + 1) * 6 = 18, and so
      // does 12. Zero is kept apart, or the thumb could not return to the start.
      return thumb == 0 ? 0 : std::min((static_cast<int>(thumb) / kLineStep + 1) * kLineStep, last);
    case SB_LEFT:
      return 0;
    case SB_RIGHT:
      return last;
    default:
      return position;
  }
}

void ZmTreeListview::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  if (treeList != nullptr && treeList->m_hWnd != nullptr && scrollBar.m_hWnd != nullptr) {
    const int target = ScrollTarget(code, position);
    scrollBar.SetScrollPos(target, TRUE);
    treeList->horizontalOffset = -target;
    treeList->Invalidate();
    PlaceHeader(ClientWidthOf(*treeList));
  }
  CWnd::OnHScroll(code, position, bar);
}

// ---- Notifications.

void ZmTreeListview::SortOn(int column) {
  CSkinHeaderCtrl& header = treeList->Header();
  if (column == header.sortColumn) {
    // Direction 0 sorts ascending. A nonzero value, even a negative one, turns to 0 on a repeated
    // click.
    header.sortDirection = header.sortDirection == 0 ? 1 : 0;
  } else {
    header.sortColumn = column;
    header.sortDirection = 0;
  }
  header.Invalidate();
  treeList->redrawSuspended = 1;
  treeList->SetRedraw(FALSE);
  treeList->SortItems(column, header.sortDirection == 0);
  treeList->redrawSuspended = 0;
  treeList->SetRedraw(TRUE);
}

void ZmTreeListview::FollowColumnResize() {
  CSkinHeaderCtrl& header = treeList->Header();
  // The header may have recomputed its total on the way here: the width last laid out is the one before.
  const int before = layout.right;
  header.ComputeTotalWidth();
  layout.right = header.totalWidth;
  UpdateLayout();
  const int treeWidth = ClientWidthOf(*treeList);
  // The bar's own clamping to the narrower range can leave it one past the last position the view scrolls to.
  const bool atLastPosition = scrollBar.GetScrollPos() + 1 >= scrollBar.GetScrollLimit();
  // Columns cut from 1000 to 900 in a tree of 300 leave the bar clamped at 601, and this pulls the
  // offset back to 300 - 900 = -600. The header is moved too, because UpdateLayout leaves it where
  // it was while the bar is shown.
  if (header.totalWidth < before && atLastPosition && treeWidth < header.totalWidth) {
    treeList->horizontalOffset = treeWidth - header.totalWidth;
    header.SetWindowPos(nullptr, treeList->horizontalOffset, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  treeList->Invalidate();
}

// Header clicks and width changes stop here; the parent gets the rest, including other header
// codes, with both parameters unchanged.
BOOL ZmTreeListview::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (treeList != nullptr) {
    const auto* notification = reinterpret_cast<const NMHDR*>(lParam);
    const bool fromHeader = notification->idFrom == kHeaderId;
    if (fromHeader && notification->code == HDN_ITEMCLICKW) {
      SortOn(reinterpret_cast<const NMHEADERW*>(lParam)->iItem);
    } else if (fromHeader && notification->code == HDN_ITEMCHANGEDW) {
      FollowColumnResize();
    } else if (CWnd* parent = GetParent()) {
      parent->SendMessage(WM_NOTIFY, wParam, lParam);
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}
