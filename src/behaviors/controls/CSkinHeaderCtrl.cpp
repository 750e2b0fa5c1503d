/*
 * Paints a list's column header through an off-screen bitmap and moves its layout to and from the
 * application's stored values. One paint lays down the background and edges, then each column's
 * separator, title and possibly sort mark, with a second memory context holding whichever bitmap
 * is being copied. A width change arrives as a reflected notification, which renews the total and
 * tells the owner. The owner must be set before LoadState, which only fills savedWidths and the
 * sort state and resizes no column; SaveState falls back on those widths for hidden columns.
 */
#include "behaviors/controls/CSkinHeaderCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "behaviors/controls/CMemDC.h"
#include "behaviors/controls/ListLayoutRecord.h"
#include "behaviors/controls/RowMeasuring.h"
#include "behaviors/controls/ScopedSelection.h"
#include "behaviors/controls/ScreenScaling.h"
#include "htmlui/ZmAppServices.h"
#include "htmlui/resources/StyleMirror.h"
#include "htmlui/resources/UiResourceModules.h"
#include "utilities/UiFont.h"

namespace {

constexpr UINT kSortMarkDirection1 = 165;
constexpr UINT kSortMarkDirection0 = 164;
constexpr int kEdgeWidth = 6;
constexpr int kSeparatorWidth = 2;
constexpr int kTitleLength = 255;
constexpr COLORREF kTransparentMark = RGB(255, 0, 0);

// The old bitmap goes first, so SetBitmaps can be called again with another skin without leaking
// handles. A failed load leaves the object empty, and painting then skips that part.
void Reload(CBitmap& bitmap, UINT id) {
  bitmap.DeleteObject();
  bitmap.LoadBitmap(id);
}

bool Loaded(const CBitmap& bitmap) { return bitmap.m_hObject != nullptr; }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSkinHeaderCtrl::SetBitmaps(UINT left, UINT backgroundId, UINT right, UINT separatorId) {
  Reload(leftEdge, left);
  Reload(background, backgroundId);
  Reload(rightEdge, right);
  Reload(separator, separatorId);
  Reload(sortMarkDirection1, kSortMarkDirection1);
  Reload(sortMarkDirection0, kSortMarkDirection0);
}

void CSkinHeaderCtrl::ComputeTotalWidth() {
  int total = 0;
  for (int column = 0; column < columnCount; ++column) {
    total += GetColumnWidth(column);
  }
  totalWidth = total;
}

int CSkinHeaderCtrl::GetColumnWidth(int index) const {
  HDITEMW item{.mask = HDI_WIDTH};
  return m_hWnd != nullptr && GetItem(index, &item) ? item.cxy : 0;
}

// ---- The saved layout.

void CSkinHeaderCtrl::LoadState() {
  ZmAppServices* application = GetZmAppServices();
  if (owner == nullptr || application == nullptr) {
    return;
  }
  ListLayoutRecord::Bytes bytes{};
  if (application->LoadUiValue(ListLayoutRecord::KeyFor(owner->GetDlgCtrlID()).c_str(), bytes.data(),
                               ListLayoutRecord::kSize) != ERROR_SUCCESS) {
    return;
  }
  const ListLayoutRecord record = ListLayoutRecord::FromBytes(bytes);
  // The count comes from storage, so it is bounded before it serves as a length: −3 becomes 0, and
  // a count above the limit cannot read past the record's widths.
  const auto stored = static_cast<size_t>(std::clamp<int32_t>(record.count, 0, ListLayoutRecord::kMaxColumns));
  // The vector only grows; widths remembered beyond the stored count stay as they were.
  if (savedWidths.size() < stored) {
    savedWidths.resize(stored);
  }
  std::copy_n(record.widths.begin(), stored, savedWidths.begin());
  sortColumn = record.sortColumn;
  sortDirection = record.sortDirection;
}

void CSkinHeaderCtrl::SaveState() {
  ZmAppServices* application = GetZmAppServices();
  if (owner == nullptr || application == nullptr) {
    return;
  }
  ListLayoutRecord record;
  const int stored = std::min(GetItemCount(), ListLayoutRecord::kMaxColumns);
  for (int column = 0; column < stored; ++column) {
    CRect rect;
    GetItemRect(column, &rect);
    const auto slot = static_cast<size_t>(column);
    // A hidden column measures 0, so its remembered width is written instead: with 120 in
    // savedWidths, 120 is stored. Writing the 0 would lose the width for good.
    const bool hiddenWithSavedWidth = rect.Width() == 0 && slot < savedWidths.size();
    record.widths[slot] = hiddenWithSavedWidth ? savedWidths[slot] : rect.Width();
  }
  record.sortColumn = sortColumn;
  record.sortDirection = sortDirection;
  // GetItemCount gives −1 on failure; the loop above then does nothing and the record says 0
  // columns.
  record.count = std::max(stored, 0);
  const ListLayoutRecord::Bytes bytes = record.ToBytes();
  application->SaveUiValue(ListLayoutRecord::KeyFor(owner->GetDlgCtrlID()).c_str(), bytes.data(),
                           ListLayoutRecord::kSize);
}

// ---- Messages.

BOOL CSkinHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == HDN_ITEMCHANGEDW && owner != nullptr) {
    ComputeTotalWidth();
    owner->SendMessage(kColumnsChangedMessage, 0, 0);
    Invalidate();
  }
  return CHeaderCtrl::OnChildNotify(message, wParam, lParam, result);
}

int CSkinHeaderCtrl::OnCreate(LPCREATESTRUCT create) {
  if (CHeaderCtrl::OnCreate(create) == -1) {
    return -1;
  }
  CreateUIFont(titleFont, fontSize);
  return 0;
}

void CSkinHeaderCtrl::OnDestroy() {
  // This comes before the base handler because the widths are read from the header's items, which
  // need the window.
  SaveState();
  CHeaderCtrl::OnDestroy();
}

// The paint covers the client area from a bitmap, so erasing first would only add flicker.
BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

void CSkinHeaderCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC memory(&paint, client);
  CDC bitmaps;
  bitmaps.CreateCompatibleDC(&paint);
  const PaintScale scale{client.Height(), ScaledToScreen(client.Height(), &paint)};
  // The first paint gives the control its font; GiveWindowFont clears the flag, so later paints
  // skip this.
  if (fontPending) {
    GiveWindowFont();
  }
  PaintSkin(memory, bitmaps, client, scale);
  ScopedSelection font(memory, &titleFont);
  memory.SetBkMode(TRANSPARENT);
  for (int column = 0; column < GetItemCount(); ++column) {
    PaintColumn(memory, bitmaps, column, scale);
  }
}

// This 13-point font is the control's own, while the titles are drawn with titleFont. The owner is
// asked to measure its rows again once the font is in place.
void CSkinHeaderCtrl::GiveWindowFont() {
  windowFont.DeleteObject();
  windowFont.CreatePointFont(130, u"MS Sans Serif");
  SetFont(&windowFont, TRUE);
  fontPending = false;
  if (owner == nullptr) {
    return;
  }
  AskToMeasureRowsAgain(*owner);
}

void CSkinHeaderCtrl::PaintSkin(CDC& dc, CDC& bitmaps, const CRect& client, PaintScale scale) {
  if (Loaded(background)) {
    ScopedSelection selected(bitmaps, &background);
    // One pixel column of the bitmap is stretched between the edges: a client 300 wide gets 288
    // pixels starting at 6.
    dc.StretchBlt(client.left + kEdgeWidth, 0, client.Width() - 2 * kEdgeWidth, scale.drawnHeight, &bitmaps, 0, 0, 1,
                  scale.sourceHeight, SRCCOPY);
  }
  // The edges are drawn as a pair or not at all.
  if (!Loaded(leftEdge) || !Loaded(rightEdge)) {
    return;
  }
  const bool mirrored = htmlui::IsRightToLeftLanguage(htmlui::UiLanguageId());
  const auto drawEdge = [&](CBitmap& edge, int x) {
    ScopedSelection selected(bitmaps, &edge);
    dc.StretchBlt(x, 0, kEdgeWidth, scale.drawnHeight, &bitmaps, 0, 0, kEdgeWidth, scale.sourceHeight, SRCCOPY);
  };
  drawEdge(mirrored ? rightEdge : leftEdge, client.left);
  drawEdge(mirrored ? leftEdge : rightEdge, client.right - kEdgeWidth);
}

void CSkinHeaderCtrl::PaintColumn(CDC& dc, CDC& bitmaps, int index, PaintScale scale) {
  // Zeroed, so a failed GetItem leaves an empty title to draw.
  char16_t title[kTitleLength + 1] = {};
  HDITEMW item{.mask = HDI_TEXT | HDI_FORMAT, .pszText = title, .cchTextMax = kTitleLength};
  GetItem(index, &item);
  CRect column;
  GetItemRect(index, &column);
  if (Loaded(separator)) {
    ScopedSelection selected(bitmaps, &separator);
    dc.StretchBlt(column.right - kSeparatorWidth, 0, kSeparatorWidth, scale.drawnHeight, &bitmaps, 0, 0,
                  kSeparatorWidth, scale.sourceHeight, SRCCOPY);
  }
  CRect text = column;
  // The outer sides of the first and last columns get 10 pixels, enough to clear the 6-pixel
  // edges. The first of several columns, spanning 0 to 100, has its text between 10 and 98; a sole
  // column gets 10 on both sides.
  text.left += index == 0 ? 10 : 2;
  text.right -= index == GetItemCount() - 1 ? 10 : 2;
  if (column.Height() >= 26) {
    // DT_VCENTER works only with DT_SINGLELINE, which is not passed below, so tall headers are
    // centred by hand: a height of 30 and a line of 16 give an inset of 7.
    const int lineHeight = dc.GetTextExtent(u"GetHeight", 9).cy;
    const int inset = std::abs((column.Height() - lineHeight) / 2);
    text.top += inset;
    text.bottom -= inset;
  } else {
    text.top += 3;
    text.bottom -= 2;
  }
  const UINT wrapping = multiLineTitles ? DT_WORDBREAK : 0;
  dc.DrawText(title, -1, &text, DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | wrapping);
  if (index == sortColumn && sortDirection != -1) {
    PaintSortMark(dc, bitmaps, column);
  }
}

// The marks' pure red pixels are transparent: the mark is copied pixel by pixel without them.
void CSkinHeaderCtrl::PaintSortMark(CDC& dc, CDC& bitmaps, const CRect& column) {
  CBitmap& mark = sortDirection == 0 ? sortMarkDirection0 : sortMarkDirection1;
  if (!Loaded(mark)) {
    return;
  }
  BITMAP size{};
  mark.GetBitmap(&size);
  ScopedSelection selected(bitmaps, &mark);
  // The mark sits 6 pixels in from the column's right edge: with the edge at 200 and a mark 8 wide
  // it starts at 186.
  const int left = column.right - size.bmWidth - 6;
  const int top = column.top + (column.Height() / 2 - size.bmHeight / 2) + 1;
  for (int y = 0; y < size.bmHeight; ++y) {
    for (int x = 0; x < size.bmWidth; ++x) {
      const COLORREF pixel = bitmaps.GetPixel(x, y);
      if (pixel != kTransparentMark) {
        dc.SetPixel(left + x, top + y, pixel);
      }
    }
  }
}
