/*
 * Keeps a row of column headings, draws them and turns mouse input into notifications for the
 * parent window. Messages enter through Handle, which unpacks the parameters and passes them to
 * the item, order and mouse methods. Two containers describe the items: items_ is addressed by
 * index and order_ holds the same indexes in display order, so an insertion or deletion has to
 * update both. A press runs from OnButtonDown through OnMouseMove to OnButtonUp, with press_ and
 * pressedItem_ carrying the state between messages. A drag changes the width through the same Set
 * as HDM_SETITEMW, so the parent can refuse it.
 */
#include "HeaderControl.h"

#include <algorithm>
#include <utility>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "TextBuffer.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {
namespace {

// The coordinates are extracted as signed values, because a captured mouse can be left of or above
// the window and then reports negative ones.
POINT PointOf(LPARAM value) { return POINT{GET_X_LPARAM(value), GET_Y_LPARAM(value)}; }

UINT AlignmentOf(int format) {
  switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
      return DT_RIGHT;
    case HDF_CENTER:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

}  // namespace

HeaderControl::HeaderControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void HeaderControl::Register() { RegisterControlClass(WC_HEADERW, ControlProcedure<HeaderControl>); }

LRESULT HeaderControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(wParam);
  switch (message) {
    case HDM_GETITEMCOUNT:
      return Count();
    case HDM_INSERTITEMW:
      return lParam ? Insert(index, *reinterpret_cast<const HDITEMW*>(lParam)) : -1;
    case HDM_DELETEITEM:
      return Delete(index);
    case HDM_GETITEMW:
      return lParam && Get(index, *reinterpret_cast<HDITEMW*>(lParam));
    case HDM_SETITEMW:
      return lParam && Set(index, *reinterpret_cast<const HDITEMW*>(lParam));
    case HDM_GETITEMRECT:
      return lParam && ItemRect(index, *reinterpret_cast<RECT*>(lParam));
    case HDM_HITTEST: {
      auto& test = *reinterpret_cast<HDHITTESTINFO*>(lParam);
      test = HitTest(test.pt);
      return test.iItem;
    }
    case HDM_ORDERTOINDEX:
      // A position outside the list comes back unchanged. Otherwise order_ maps it to an index, so
      // with order_ {2, 0, 1} position 0 gives 2.
      return index >= 0 && index < Count() ? order_[static_cast<size_t>(index)] : index;
    case HDM_GETORDERARRAY:
      // wParam is the capacity of the caller's array. It must hold the whole order, because the
      // copy writes Count() entries whatever the capacity is.
      if (index < Count() || lParam == 0) {
        return FALSE;
      }
      std::copy(order_.begin(), order_.end(), reinterpret_cast<int*>(lParam));
      return TRUE;
    case HDM_SETORDERARRAY:
      return SetOrder(index, reinterpret_cast<const int*>(lParam));
    case HDM_LAYOUT:
      Layout(*reinterpret_cast<HDLAYOUT*>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(PointOf(lParam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(PointOf(lParam));
      return 0;
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

// Adds up the widths of the items displayed before this one. With order_ {2, 0, 1} and widths 50,
// 60 and 70 by index, item 1 starts at 70 + 50 = 120.
int HeaderControl::LeftOf(int index) const {
  int left = 0;
  for (int shown : order_) {
    if (shown == index) {
      break;
    }
    left += items_[static_cast<size_t>(shown)].width;
  }
  return left;
}

// An invalid index leaves the caller's rectangle untouched.
bool HeaderControl::ItemRect(int index, RECT& rect) const {
  if (!Valid(index)) {
    return false;
  }
  RECT client;
  GetClientRect(window_, &client);
  const int left = LeftOf(index);
  rect = RECT{left, client.top, left + items_[static_cast<size_t>(index)].width, client.bottom};
  return true;
}

HDHITTESTINFO HeaderControl::HitTest(POINT point) const {
  HDHITTESTINFO test{.pt = point};
  RECT client;
  GetClientRect(window_, &client);
  test.flags = (point.y < client.top ? HHT_ABOVE : 0) | (point.y >= client.bottom ? HHT_BELOW : 0) |
               (point.x < client.left ? HHT_TOLEFT : 0) | (point.x >= client.right ? HHT_TORIGHT : 0);
  // Outside the client area the edge flags are the whole answer; two of them can be set together,
  // such as above and to the left.
  if (test.flags != 0) {
    return test;
  }
  // A divider wins over the item under it; of dividers that overlap, the rightmost one in display order.
  int left = 0;
  for (int shown : order_) {
    const int right = left + items_[static_cast<size_t>(shown)].width;
    // The grip reaches to both sides of the right edge, so a point just inside the next item still
    // takes the divider before it. An item of width 0 shares its right edge with the item
    // displayed before it and, being later, wins, which lets a fully closed column be dragged open
    // again.
    if (std::abs(point.x - right) <= kHeaderDividerGrip) {
      test.flags = HHT_ONDIVIDER;
      test.iItem = shown;
    } else if (test.flags == 0 && point.x >= left && point.x < right) {
      test.flags = HHT_ONHEADER;
      test.iItem = shown;
    }
    left = right;
  }
  if (test.flags == 0) {
    test.flags = HHT_NOWHERE;
  }
  return test;
}

// Existing indexes at or above the new one move up before it joins order_, which keeps order_ a
// permutation of 0 to Count() - 1. With order_ {1, 0}, inserting at index 1 first gives {2, 0};
// without HDI_ORDER the new item then takes display position 1, giving {2, 1, 0}.
int HeaderControl::Insert(int index, const HDITEMW& item) {
  index = std::clamp(index, 0, Count());
  for (int& shown : order_) {
    shown += shown >= index ? 1 : 0;
  }
  items_.insert(items_.begin() + index, Item{});
  Store(index, item);
  // Count() already includes the new item here, so Count() - 1 is the current length of order_ and
  // the last place to insert at.
  const int order = (item.mask & HDI_ORDER) ? std::clamp(item.iOrder, 0, Count() - 1) : index;
  order_.insert(order_.begin() + order, index);
  InvalidateRect(window_, nullptr, TRUE);
  return index;
}

// Closes the gap in the numbering: deleting item 0 from order_ {2, 0, 1} leaves {2, 1}, which
// becomes {1, 0}.
bool HeaderControl::Delete(int index) {
  if (!Valid(index)) {
    return false;
  }
  items_.erase(items_.begin() + index);
  std::erase(order_, index);
  for (int& shown : order_) {
    shown -= shown > index ? 1 : 0;
  }
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

bool HeaderControl::Get(int index, HDITEMW& item) const {
  if (!Valid(index)) {
    return false;
  }
  const Item& stored = items_[static_cast<size_t>(index)];
  if (item.mask & HDI_WIDTH) {
    item.cxy = stored.width;
  }
  if (item.mask & HDI_TEXT) {
    CopyToBuffer(stored.text, item.pszText, item.cchTextMax);
  }
  if (item.mask & HDI_FORMAT) {
    item.fmt = stored.format;
  }
  if (item.mask & HDI_LPARAM) {
    item.lParam = stored.data;
  }
  if (item.mask & HDI_IMAGE) {
    item.iImage = stored.image;
  }
  if (item.mask & HDI_ORDER) {
    // The display position is not stored with the item, so it is found by searching order_.
    item.iOrder = static_cast<int>(std::find(order_.begin(), order_.end(), index) - order_.begin());
  }
  return true;
}

// A non-zero answer to HDN_ITEMCHANGINGW stops the change before anything is stored. The parent
// gets a copy, so what it writes there does not alter the values that Store takes from item.
bool HeaderControl::Set(int index, const HDITEMW& item) {
  if (!Valid(index)) {
    return false;
  }
  HDITEMW change = item;
  if (Notify(HDN_ITEMCHANGINGW, index, &change) != 0) {
    return false;
  }
  Store(index, item);
  if (item.mask & HDI_ORDER) {
    Move(index, item.iOrder);
  }
  InvalidateRect(window_, nullptr, TRUE);
  Notify(HDN_ITEMCHANGEDW, index, &change);
  return true;
}

// Copies the fields the mask names and leaves the others alone, so a new item keeps its defaults
// under a partial description. The index must already be valid, and HDI_ORDER is left to the
// callers because it concerns order_.
void HeaderControl::Store(int index, const HDITEMW& item) {
  Item& stored = items_[static_cast<size_t>(index)];
  if (item.mask & HDI_WIDTH) {
    // A negative width would make the running sums in LeftOf and HitTest go backwards.
    stored.width = std::max(item.cxy, 0);
  }
  if (item.mask & HDI_TEXT) {
    stored.text = TextOf(item.pszText);
  }
  if (item.mask & HDI_FORMAT) {
    stored.format = item.fmt;
  }
  if (item.mask & HDI_LPARAM) {
    stored.data = item.lParam;
  }
  if (item.mask & HDI_IMAGE) {
    stored.image = item.iImage;
  }
}

// After the erase order_ is one shorter than Count(), so the clamp allows the end as the last
// target. Moving item 2 to position 0 turns {0, 1, 2} into {2, 0, 1}.
void HeaderControl::Move(int index, int order) {
  std::erase(order_, index);
  order_.insert(order_.begin() + std::clamp(order, 0, Count() - 1), index);
}

bool HeaderControl::SetOrder(int count, const int* order) {
  if (count != Count() || order == nullptr) {
    return false;
  }
  // Sorting a copy shows whether the array is a permutation: {2, 0, 1} sorts to 0, 1, 2 and
  // passes, while {0, 0, 2} fails at position 1. A repeated or foreign index would break the
  // lookups into items_.
  std::vector<int> sorted(order, order + count);
  std::sort(sorted.begin(), sorted.end());
  for (int position = 0; position < count; ++position) {
    if (sorted[static_cast<size_t>(position)] != position) {
      return false;
    }
  }
  order_.assign(order, order + count);
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

LRESULT HeaderControl::Notify(UINT code, int index, HDITEMW* item) {
  NMHEADERW notification{.iItem = index, .pitem = item};
  return NotifyParent(window_, notification.hdr, code);
}

// Computes the placement without moving the window: the caller's rectangle loses the header's
// height at the top, and the WINDOWPOS describes the strip cut off. With HDS_HIDDEN the strip has
// height 0 and the rectangle keeps its size.
void HeaderControl::Layout(HDLAYOUT& layout) const {
  if (layout.prc == nullptr || layout.pwpos == nullptr) {
    return;
  }
  RECT& area = *layout.prc;
  const bool hidden = (GetWindowLongW(window_, GWL_STYLE) & HDS_HIDDEN) != 0;
  const int height = hidden ? 0 : kHeaderHeight;
  *layout.pwpos = WINDOWPOS{.hwnd = window_, .x = area.left, .y = area.top, .cx = area.right - area.left, .cy = height};
  area.top += height;
}

// Dividers respond regardless of HDS_BUTTONS, items need it. A double click is reported without
// starting a press, so the release that follows finds Press::None and does nothing.
void HeaderControl::OnButtonDown(POINT point, bool doubleClick) {
  const HDHITTESTINFO test = HitTest(point);
  if (test.flags == HHT_ONDIVIDER) {
    if (doubleClick) {
      Notify(HDN_DIVIDERDBLCLICKW, test.iItem);
      return;
    }
    if (Notify(HDN_BEGINTRACKW, test.iItem) != 0) {
      return;
    }
    press_ = Press::Divider;
    dragStartX_ = point.x;
    dragStartWidth_ = items_[static_cast<size_t>(test.iItem)].width;
  } else if (test.flags == HHT_ONHEADER && (GetWindowLongW(window_, GWL_STYLE) & HDS_BUTTONS)) {
    if (doubleClick) {
      Notify(HDN_ITEMDBLCLICKW, test.iItem);
      return;
    }
    press_ = Press::Item;
  } else {
    return;
  }
  pressedItem_ = test.iItem;
  // Capture keeps the moves and the release coming when the pointer leaves the window.
  SetCapture(window_);
}

void HeaderControl::OnMouseMove(POINT point) {
  if (press_ != Press::Divider) {
    return;
  }
  // The width is derived from where the drag began, not from the previous move, so a refused or
  // clamped step leaves no error behind. A drag from x 98 at width 100 to x 118 gives 120.
  HDITEMW width{.mask = HDI_WIDTH, .cxy = std::max(0, dragStartWidth_ + point.x - dragStartX_)};
  if (width.cxy != items_[static_cast<size_t>(pressedItem_)].width) {
    Set(pressedItem_, width);
  }
}

void HeaderControl::OnButtonUp(POINT point) {
  // The press is cleared before the capture is released and the parent notified, so messages
  // arriving during those calls find no press in progress.
  const Press press = std::exchange(press_, Press::None);
  if (press == Press::None) {
    return;
  }
  ReleaseCapture();
  if (press == Press::Divider) {
    HDITEMW width{.mask = HDI_WIDTH, .cxy = items_[static_cast<size_t>(pressedItem_)].width};
    Notify(HDN_ENDTRACKW, pressedItem_, &width);
    return;
  }
  const HDHITTESTINFO test = HitTest(point);
  // Releasing on a divider, on another item or outside the header cancels the click.
  if (test.flags == HHT_ONHEADER && test.iItem == pressedItem_) {
    Notify(HDN_ITEMCLICKW, pressedItem_);
  }
}

void HeaderControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const ControlTextScope textStyle(dc, font_);
  for (int index : order_) {
    RECT rect;
    ItemRect(index, rect);
    const Item& item = items_[static_cast<size_t>(index)];
    // The text keeps 4 pixels from both edges, so an item narrower than 8 pixels has no room for
    // it.
    RECT text{rect.left + 4, rect.top, rect.right - 4, rect.bottom};
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              AlignmentOf(item.format) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    const RECT divider{rect.right - 1, rect.top, rect.right, rect.bottom};
    FillRect(dc, &divider, GetSysColorBrush(COLOR_BTNSHADOW));
  }
}

}  // namespace comctl
