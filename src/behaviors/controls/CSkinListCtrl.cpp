/*
 * Replaces a list control's native scroll bars with two drawn ones and paints its rows itself.
 * PreSubclassWindow attaches the header; InitSkin, which needs the list's window and parent to
 * exist, then creates the bars as the list's siblings, makes the fonts and loads the saved layout.
 * Size and column changes place the bars again, while keys and scrolling refresh thumbs or rows.
 * Many handlers call Default first, so that they act on the state the control has settled into.
 * Row painting is split: DrawItem does the band, images and first column, and PaintColumnTexts the
 * remaining columns.
 */
#include "behaviors/controls/CSkinListCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "behaviors/controls/RowMeasuring.h"
#include "behaviors/controls/ScopedSelection.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/UiFont.h"

namespace {

// Without SS_NOTIFY a static control lets mouse messages through to the window beneath, and the
// bars could not be clicked.
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_NOTIFY;
constexpr int kBarThickness = 18;
constexpr COLORREF kHighlightBand = RGB(255, 218, 151);
constexpr COLORREF kGridLine = RGB(234, 234, 234);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr UINT kAllStates = 0xFFFFFFFF;

// The vertical bar's code for a key: what moved the list.
int ThumbCodeForKey(UINT key) {
  switch (key) {
    case VK_UP:
      return CSkinVerticleScrollbar::kLineUp;
    case VK_DOWN:
      return CSkinVerticleScrollbar::kLineDown;
    case VK_PRIOR:
      return CSkinVerticleScrollbar::kPageUp;
    case VK_NEXT:
      return CSkinVerticleScrollbar::kPageDown;
    default:
      return CSkinVerticleScrollbar::kOtherChange;
  }
}

// LVCFMT_LEFT is 0 and has no bit to test, so left is what remains after the other two.
UINT ColumnAlignment(int format) {
  if (format & LVCFMT_RIGHT) {
    return DT_RIGHT;
  }
  return (format & LVCFMT_CENTER) ? DT_CENTER : DT_LEFT;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
ON_WM_NCCALCSIZE()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SETFONT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_MEASUREITEM_REFLECT()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

void CSkinListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  // The owner is set before attaching, so the header already knows its list when messages start to
  // reach it. Without a header window the object stays unattached, and OnNotify skips its header
  // branch.
  header_.owner = this;
  if (const auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))) {
    header_.SubclassWindow(header);
  }
}

bool CSkinListCtrl::InitSkin() {
  CWnd* parent = GetParent();
  const CRect empty(0, 0, 0, 0);
  verticalBar_.Create(u"", kBarStyle, empty, parent, kVerticalBarId);
  // The extended style carries the list's mirrored layout over, so x runs the same way in the bar
  // as in the list.
  horizontalBar_.CreateEx(GetExStyle() & WS_EX_LAYOUTRTL, nullptr, u"", kBarStyle, empty, parent, kHorizontalBarId);
  // The owners have to be set before PositionScrollbars, because the horizontal bar's UpdateThumb
  // does nothing without one.
  verticalBar_.owner = this;
  horizontalBar_.owner = this;
  ModifyStyleEx(WS_EX_STATICEDGE, 0);
  // The owner-draw style is what makes the control ask DrawItem for its rows.
  ModifyStyle(0, LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS);
  PositionScrollbars();
  listFont_.DeleteObject();
  CreateUIFont(listFont_, 90);
  // The header was attached to a window that already existed, so its own OnCreate did not run; the
  // title font is made here instead.
  header_.titleFont.DeleteObject();
  CreateUIFont(header_.titleFont, header_.fontSize);
  // This reaches OnSetFont, which has the rows measured again; MeasureItem reads listFont_, so the
  // font must be complete by now.
  SetFont(&listFont_, TRUE);
  header_.LoadState();
  return true;
}

bool CSkinListCtrl::UpdateScrollbars() {
  verticalBar_.Invalidate();
  horizontalBar_.Invalidate();
  horizontalBar_.UpdateThumb();
  verticalBar_.UpdateThumb(CSkinVerticleScrollbar::kOtherChange);
  ShowWindow(SW_SHOW);
  Invalidate();
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  return true;
}

bool CSkinListCtrl::SortItems(int, bool) { return false; }

bool CSkinListCtrl::InReportView() const { return (GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }

// The row is taken from the label's left edge, the same area DrawItem fills, so no background
// erase is needed.
void CSkinListCtrl::InvalidateRow(int item) {
  CRect label;
  CRect bounds;
  GetItemRect(item, &label, LVIR_LABEL);
  GetItemRect(item, &bounds, LVIR_BOUNDS);
  const CRect row(label.left, bounds.top, bounds.right, bounds.bottom);
  InvalidateRect(&row, FALSE);
}

// The focused row is repainted whatever the style, since its focus rectangle comes and goes with
// the focus. Other selected rows change only without LVS_SHOWSELALWAYS; with it they stay
// highlighted either way.
void CSkinListCtrl::RepaintSelectedItems() {
  if (const int focused = GetNextItem(-1, LVNI_FOCUSED); focused >= 0) {
    InvalidateRow(focused);
  }
  if (!(GetStyle() & LVS_SHOWSELALWAYS)) {
    for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(item, LVNI_SELECTED)) {
      InvalidateRow(item);
    }
  }
  UpdateWindow();
}

void CSkinListCtrl::PositionScrollbars() {
  CWnd* parent = GetParent();
  if (verticalBar_.m_hWnd == nullptr || horizontalBar_.m_hWnd == nullptr || parent == nullptr) {
    return;
  }
  CRect list;
  GetWindowRect(&list);
  parent->ScreenToClient(&list);
  // An empty list gives no place to put the bars, so they keep their last one.
  if (list.IsRectEmpty()) {
    return;
  }
  const bool leftSide = htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId());
  // The bars lie outside the list, in the parent's coordinates. A list from (10, 20) to (410, 320)
  // gets a vertical bar at x = 410, 318 high so that it fills the corner, and a horizontal one at
  // y = 320, 401 wide.
  verticalBar_.SetWindowPos(nullptr, leftSide ? list.left - kBarThickness : list.right, list.top, kBarThickness,
                            list.Height() + kBarThickness, SWP_NOZORDER);
  horizontalBar_.SetWindowPos(nullptr, list.left, list.bottom, list.Width() + 1, kBarThickness, SWP_NOZORDER);
  horizontalBar_.UpdateThumb();
  verticalBar_.UpdateThumb(CSkinVerticleScrollbar::kOtherChange);
}

// ---- Notifications and keys.

BOOL CSkinListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* notification = reinterpret_cast<const NMHDR*>(lParam);
  if (notification != nullptr && header_.m_hWnd != nullptr &&
      notification->idFrom == static_cast<UINT_PTR>(header_.GetDlgCtrlID())) {
    if (notification->code == HDN_ITEMCLICKW) {
      OnHeaderClick(reinterpret_cast<const NMHEADERW*>(lParam)->iItem);
    } else if (notification->code == HDN_ITEMCHANGEDW) {
      PositionScrollbars();
      Invalidate();
    }
  }
  return CListCtrl::OnNotify(wParam, lParam, result);
}

// A new column sorts with direction 1 first; the sort column turns round.
void CSkinListCtrl::OnHeaderClick(int column) {
  // Before any sort the direction is −1 and the sort column 0, so a first click on column 0 gives
  // direction 0, and one on another column gives 1.
  if (column == header_.sortColumn) {
    header_.sortDirection = header_.sortDirection == 0 ? 1 : 0;
  } else {
    header_.sortColumn = column;
    header_.sortDirection = 1;
  }
  header_.Invalidate();
  SortItems(column, header_.sortDirection == 0);
}

BOOL CSkinListCtrl::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_TAB) {
    if (CWnd* parent = GetParent()) {
      parent->SendMessage(WM_KEYDOWN, message->wParam, message->lParam);
    }
    // The key is swallowed here even without a parent, so the list itself does not handle Tab.
    return TRUE;
  }
  return CListCtrl::PreTranslateMessage(message);
}

// The list has not handled the key yet at this point; OnKeyUp informs the bar again once it has.
void CSkinListCtrl::OnKeyDown(UINT key, UINT, UINT) {
  verticalBar_.UpdateThumb(ThumbCodeForKey(key));
  Default();
}

void CSkinListCtrl::OnKeyUp(UINT key, UINT, UINT) {
  verticalBar_.UpdateThumb(ThumbCodeForKey(key));
  horizontalBar_.UpdateThumb();
  Default();
}

// ---- Scrolling, size, font and focus.

// The native bars never show: the skinned ones stand in for them.
void CSkinListCtrl::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {
  UpdateWindow();
  // The styles go before Default, which would otherwise reserve room for the native bars in the
  // client area.
  ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
  Default();
}

BOOL CSkinListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
  verticalBar_.OnMouseWheel(delta);
  return FALSE;
}

void CSkinListCtrl::OnHScroll(UINT, UINT, CScrollBar*) {
  // The list scrolls first, so the header and rows are repainted at their new positions.
  Default();
  header_.Invalidate();
  if (InReportView()) {
    RepaintSelectedItems();
  }
}

void CSkinListCtrl::OnSize(UINT, int, int) {
  Default();
  PositionScrollbars();
  Invalidate();
  header_.Invalidate();
}

void CSkinListCtrl::OnSetFont(HFONT, BOOL) {
  Default();
  AskToMeasureRowsAgain(*this);
}

void CSkinListCtrl::OnSetFocus(CWnd* previous) {
  Default();
  // Focus coming from a child of the list, such as a label editor, changes nothing in how the rows
  // look. OnKillFocus makes the same exception.
  if (previous != nullptr && ::IsChild(m_hWnd, previous->m_hWnd)) {
    return;
  }
  if (InReportView()) {
    RepaintSelectedItems();
  }
  // A list with rows but no focused one gives the focus to its first row, so the arrow keys have a
  // place to start.
  if (GetNextItem(-1, LVNI_FOCUSED) < 0 && GetItemCount() > 0) {
    SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  }
}

void CSkinListCtrl::OnKillFocus(CWnd* next) {
  Default();
  if (next != nullptr && ::IsChild(m_hWnd, next->m_hWnd)) {
    return;
  }
  if (InReportView()) {
    RepaintSelectedItems();
  }
}

// A row is twice the font's height, scaled to the screen: an lfHeight of −12 gives 24 at 96 pixels
// per inch and 36 at 144. Before listFont_ exists the height stays as it came in.
void CSkinListCtrl::MeasureItem(LPMEASUREITEMSTRUCT measure) {
  LOGFONTW font{};
  if (listFont_.m_hObject == nullptr || !listFont_.GetLogFont(&font)) {
    return;
  }
  CDC* dc = GetDC();
  const int pixelsPerInch = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  if (dc != nullptr) {
    ReleaseDC(dc);
  }
  measure->itemHeight = static_cast<UINT>(2 * std::abs(font.lfHeight) * pixelsPerInch / 96);
}

// ---- Painting.

// Bands and grid lines reach the client's right edge even where the columns end before it.
void CSkinListCtrl::OnPaint() {
  CRect first;
  if (InReportView() && GetItemRect(0, &first, LVIR_BOUNDS)) {
    CRect client;
    GetClientRect(&client);
    if (first.right < client.right) {
      CRect update;
      ::GetUpdateRect(m_hWnd, &update, FALSE);
      // This must precede Default, whose painting then includes the strip. With columns ending at
      // 300 in a client 400 wide, and an update starting at 0, the strip runs from 299 to 400. An
      // empty list has no first rectangle and skips this.
      const CRect strip(std::max(update.left, first.right - 1), client.top, client.right, client.bottom);
      InvalidateRect(&strip, FALSE);
    }
  }
  Default();
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC* dc) {
  Default();
  CPen grid(PS_SOLID, 1, kGridLine);
  ScopedSelection pen(*dc, &grid);
  CRect client;
  GetClientRect(&client);
  const int perPage = GetCountPerPage();
  // Each line lies on the last pixel of the row above, where DrawItem puts its own, so counting
  // starts at 1. Indexes past the last row have no rectangle and get no line.
  for (int item = 1; item <= perPage; ++item) {
    CRect row;
    if (GetItemRect(item, &row, LVIR_BOUNDS)) {
      dc->MoveTo(client.left, row.top - 1);
      dc->LineTo(client.right, row.top - 1);
    }
  }
  return FALSE;
}

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT draw) {
  CDC& dc = *CDC::FromHandle(draw->hDC);
  const int item = static_cast<int>(draw->itemID);
  ScopedSelection font(dc, &listFont_);
  // Saved after the font is selected: RestoreDC undoes the colours and clipping, and the scope
  // then puts the previous font back.
  const int saved = dc.SaveDC();
  LVITEMW state{.mask = LVIF_STATE | LVIF_IMAGE, .iItem = item, .stateMask = kAllStates};
  GetItem(&state);
  const bool focused = ::GetFocus() == m_hWnd;
  const bool highlighted = (state.state & LVIS_DROPHILITED) ||
                           ((state.state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));
  CRect bounds;
  CRect label;
  CRect icon;
  GetItemRect(item, &bounds, LVIR_BOUNDS);
  GetItemRect(item, &label, LVIR_LABEL);
  GetItemRect(item, &icon, LVIR_ICON);
  CRect column = bounds;
  // Two spaces wide. If a space is 4 pixels, the first label is inset by 4 on the left and 8 on
  // the right, and the other columns by 8 on both sides.
  const int offset = 2 * dc.GetTextExtent(u" ", 1).cx;
  CRect client;
  GetClientRect(&client);
  // Starts at the label, so the highlight leaves the icons' area alone.
  const CRect band(label.left, bounds.top, client.right, bounds.bottom);

  if (highlighted) {
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kHighlightBand);
  }
  dc.FillSolidRect(&band, highlighted ? kHighlightBand : kWhite);
  {
    CPen grid(PS_SOLID, 1, kGridLine);
    ScopedSelection pen(dc, &grid);
    dc.MoveTo(bounds.left, bounds.bottom - 1);
    dc.LineTo(band.right, bounds.bottom - 1);
  }

  // The bounds cover the whole row, so they are cut to column 0. The clip is needed because the
  // first text is drawn with DT_NOCLIP and the images could spill over in a narrow column.
  column.right = column.left + GetColumnWidth(0);
  CRgn clip;
  clip.CreateRectRgnIndirect(&column);
  dc.SelectClipRgn(&clip);
  // The index is one-based, with 0 for no image: state bits 0x2000 give 2, which draws image 1.
  if (const UINT stateImage = (state.state & LVIS_STATEIMAGEMASK) >> 12) {
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, LVSIL_STATE));
    ImageList_Draw(images, static_cast<int>(stateImage) - 1, dc.m_hDC, column.left, column.top, ILD_TRANSPARENT);
  }
  if (const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL))) {
    // The overlay index occupies the same bits in the item state as in the draw flags, so it
    // passes through unshifted.
    ImageList_Draw(images, state.iImage, dc.m_hDC, icon.left, icon.top,
                   ILD_TRANSPARENT | (state.state & LVIS_OVERLAYMASK) | (highlighted ? ILD_BLEND50 : 0));
  }
  label.right -= offset;
  label.left += offset / 2;
  const CString first = GetItemText(item, 0);
  dc.DrawText(first, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);

  bounds.right = std::max(bounds.right, band.right);
  CRgn rowClip;
  rowClip.CreateRectRgnIndirect(&bounds);
  // This replaces the column's clip with the whole row, or the remaining texts would be cut away.
  dc.SelectClipRgn(&rowClip);
  PaintColumnTexts(dc, item, column, offset);

  // Drawn last, so the band and texts cannot cover it.
  if ((state.state & LVIS_FOCUSED) && focused) {
    dc.DrawFocusRect(&band);
  }
  dc.RestoreDC(saved);
}

void CSkinListCtrl::PaintColumnTexts(CDC& dc, int item, CRect column, int offset) {
  LVCOLUMNW format{.mask = LVCF_FMT | LVCF_WIDTH};
  // The message returns 0 past the last column, which ends the loop.
  for (int index = 1; SendMessage(LVM_GETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&format));
       ++index) {
    // The rectangle advances before the empty-text check, so an empty cell still takes its space:
    // with column 0 ending at 100 and widths 80 and 60, the cells are 100–180 and 180–240.
    column.left = column.right;
    column.right += format.cx;
    const CString text = GetItemText(item, index);
    if (text.IsEmpty()) {
      continue;
    }
    CRect inner = column;
    inner.left += offset;
    inner.right -= offset;
    dc.DrawText(text, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | ColumnAlignment(format.fmt));
  }
}
