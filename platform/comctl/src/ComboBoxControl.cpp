/*
 * Answers the CB_ messages of a combo box from a vector of items and one selected index. Handle
 * casts the message parameters and passes the work to Insert, Delete, FindExact and SetSelection.
 * SetSelection also stores the chosen text as the window's text and asks for a repaint, so Paint
 * needs only the index. The parent hears of a new selection when a key made it, not when
 * CB_SETCURSEL did. The open state is a flag, and SetDropped reports its changes.
 */
#include "ComboBoxControl.h"

#include <algorithm>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "TextBuffer.h"
#include "comctl/ComboBox.h"
#include "crt/CaseFold.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {

ComboBoxControl::ComboBoxControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void ComboBoxControl::Register() { RegisterControlClass(WC_COMBOBOXW, ControlProcedure<ComboBoxControl>); }

LRESULT ComboBoxControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Meaningful only for the messages that carry an index; the cast turns a WPARAM of -1 back into
  // the int -1.
  const int index = static_cast<int>(wParam);
  switch (message) {
    case CB_ADDSTRING:
      return Insert(-1, reinterpret_cast<LPCWSTR>(lParam));
    case CB_INSERTSTRING:
      return Insert(index, reinterpret_cast<LPCWSTR>(lParam));
    case CB_DELETESTRING:
      return Delete(index);
    case CB_GETCOUNT:
      return Count();
    case CB_GETCURSEL:
      return selection_;
    case CB_SETCURSEL:
      return SetSelection(index);
    case CB_GETLBTEXT:
      // At home the caller's buffer is taken to be large enough for the text.
      return Valid(index) ? CopyToBuffer(items_[static_cast<size_t>(index)].text, reinterpret_cast<LPWSTR>(lParam),
                                         static_cast<int>(items_[static_cast<size_t>(index)].text.size()) + 1)
                          : CB_ERR;
    case CB_GETLBTEXTLEN:
      return Valid(index) ? static_cast<LRESULT>(items_[static_cast<size_t>(index)].text.size()) : CB_ERR;
    case CB_GETITEMDATA:
      return Valid(index) ? items_[static_cast<size_t>(index)].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!Valid(index)) {
        return CB_ERR;
      }
      items_[static_cast<size_t>(index)].data = lParam;
      return TRUE;
    case CB_RESETCONTENT:
      // The items go first; SetSelection(-1) then clears the window's text and repaints.
      items_.clear();
      SetSelection(-1);
      return TRUE;
    case CB_FINDSTRINGEXACT:
      return FindExact(index, reinterpret_cast<LPCWSTR>(lParam));
    case CB_SHOWDROPDOWN:
      SetDropped(wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped_;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
      SetFocus(window_);
      SetDropped(!dropped_);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_SETFOCUS:
      Report(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Closing comes first, so a parent with an open list gets CBN_CLOSEUP before CBN_KILLFOCUS.
      SetDropped(false);
      Report(CBN_KILLFOCUS);
      return 0;
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

// Returns the position the item took. An index outside the list appends: 9 in a list of three
// gives position 3.
LRESULT ComboBoxControl::Insert(int index, LPCWSTR text) {
  Item item{TextOf(text)};
  size_t position = index < 0 || index > Count() ? items_.size() : static_cast<size_t>(index);
  // Stops at the first item that sorts after the new one, so equal texts keep their order of
  // arrival: "b" goes into "a", "B", "c" at position 2.
  if (index == -1 && (GetWindowLongW(window_, GWL_STYLE) & CBS_SORT)) {
    position = static_cast<size_t>(
        std::find_if(items_.begin(), items_.end(),
                     [&](const Item& other) { return crt::CompareIgnoreAsciiCase(other.text, item.text) > 0; }) -
        items_.begin());
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  // Keeps the selection on the same item: with item 1 selected, an insertion at 1 moves it to 2. A
  // selection of -1 is below every position and stays.
  if (selection_ >= static_cast<int>(position)) {
    ++selection_;
  }
  return static_cast<LRESULT>(position);
}

LRESULT ComboBoxControl::Delete(int index) {
  if (!Valid(index)) {
    return CB_ERR;
  }
  items_.erase(items_.begin() + index);
  // Deleting the selected item clears the selection and the window's text; deleting an earlier one
  // only shifts the index, so 3 becomes 2 after item 1 goes.
  if (selection_ == index) {
    SetSelection(-1);
  } else if (selection_ > index) {
    --selection_;
  }
  return Count();
}

// Searches from the item behind `after`, wraps round and tries `after` itself last: with three
// items and `after` 1 the order is 2, 0, 1. An empty list skips the loop, so the remainder is
// never taken by zero.
LRESULT ComboBoxControl::FindExact(int after, LPCWSTR text) const {
  const std::u16string wanted = TextOf(text);
  for (int step = 1; step <= Count(); ++step) {
    const int index = (std::max(after, -1) + step) % Count();
    if (crt::EqualsIgnoreAsciiCase(items_[static_cast<size_t>(index)].text, wanted)) {
      return index;
    }
  }
  return CB_ERR;
}

// An index outside the list clears the selection; it answers CB_ERR unless it was the -1 that asks
// for this.
LRESULT ComboBoxControl::SetSelection(int index) {
  selection_ = Valid(index) ? index : -1;
  const std::u16string text = selection_ < 0 ? std::u16string() : items_[static_cast<size_t>(selection_)].text;
  // Goes to DefWindowProcW directly, which stores the window's text without passing through
  // Handle.
  DefWindowProcW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(window_, nullptr, TRUE);
  return selection_ < 0 && index != -1 ? CB_ERR : selection_;
}

void ComboBoxControl::SetDropped(bool dropped) {
  if (dropped_ != dropped) {
    // Set before the report, so a parent that asks for CB_GETDROPPEDSTATE while handling it gets
    // the new state.
    dropped_ = dropped;
    Report(dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
  }
}

void ComboBoxControl::OnKeyDown(WPARAM key) {
  int target = selection_;
  // With nothing selected, Down and Up both lead to item 0. In an empty list Down yields -1 and Up
  // yields 0, and Valid refuses both below.
  if (key == static_cast<WPARAM>(VK_DOWN)) {
    target = std::min(selection_ + 1, Count() - 1);
  } else if (key == static_cast<WPARAM>(VK_UP)) {
    target = std::max(selection_ - 1, 0);
  } else if (key == static_cast<WPARAM>(VK_RETURN) || key == static_cast<WPARAM>(VK_ESCAPE)) {
    SetDropped(false);
    return;
  }
  if (Valid(target) && target != selection_) {
    SetSelection(target);
    Report(CBN_SELCHANGE);
  }
}

void ComboBoxControl::Report(WORD code) { CommandParent(window_, code); }

void ComboBoxControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  // Declared after `painting`, so the old font returns to the context before EndPaint runs.
  const ControlTextScope textStyle(dc, font_);
  if (selection_ >= 0) {
    RECT text{client.left + 2, client.top, client.right - 2, client.bottom};
    const std::u16string& shown = items_[static_cast<size_t>(selection_)].text;
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace comctl
