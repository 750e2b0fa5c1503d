/*
 * Runs one button window of whatever type its style gives: push button, check box, radio button,
 * group box or owner-drawn. Handle receives the window's messages and keeps three pieces of state,
 * the check, the pushed look and the focus; changes to them invalidate the window, and the drawing
 * follows in Paint. Mouse, Space and BM_CLICK meet in Click, which updates the check for the
 * automatic types and then reports BN_CLICKED to the parent. The type is read from the window
 * style each time, so BM_SETSTYLE takes effect without further bookkeeping.
 */
#include "ButtonControl.h"

#include <algorithm>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "comctl/Button.h"
#include "comctl/OwnerDraw.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {

ButtonControl::ButtonControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void ButtonControl::Register() { RegisterControlClass(WC_BUTTONW, ControlProcedure<ButtonControl>); }

LRESULT ButtonControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return check_;
    case BM_SETCHECK:
      check_ = static_cast<LRESULT>(wParam) & (BST_CHECKED | BST_INDETERMINATE);
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case BM_GETSTATE:
      return check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE:
      // Replaces the type bits alone; the other style bits, such as WS_VISIBLE, keep their values
      // whatever wParam holds.
      SetWindowLongW(window_, GWL_STYLE,
                     static_cast<LONG>((GetWindowLongW(window_, GWL_STYLE) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case BM_CLICK:
      Click();
      return 0;
    case WM_GETDLGCODE:
      return DialogCode();
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click, and is treated as a press so
    // that both clicks count.
    case WM_LBUTTONDBLCLK:
      SetFocus(window_);
      // Capture brings the release here even when the mouse has left the button, so the pushed
      // look is undone.
      SetCapture(window_);
      SetPushed(true);
      return 0;
    case WM_LBUTTONUP: {
      // Read before SetPushed clears it: a release counts as a click only after a press that began
      // here.
      const bool wasPushed = pushed_;
      SetPushed(false);
      ReleaseCapture();
      RECT client;
      GetClientRect(window_, &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The right and bottom edges are outside: in a client 75 wide, x = 74 clicks and x = 75 does
      // not. Dragging off before releasing cancels the click.
      if (wasPushed && point.x >= client.left && point.x < client.right && point.y >= client.top &&
          point.y < client.bottom) {
        Click();
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE)) {
        SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      // Without the pushed_ test, a Space pressed in another window and released after the focus
      // moved here would click.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && pushed_) {
        SetPushed(false);
        Click();
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focused_ = message == WM_SETFOCUS;
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

DWORD ButtonControl::Type() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)) & BS_TYPEMASK; }

LRESULT ButtonControl::DialogCode() const {
  switch (Type()) {
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_OWNERDRAW:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // A group box answers as a static, so dialog navigation does not treat it as a button.
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

void ButtonControl::SetPushed(bool pushed) {
  // Key repeat while Space is held calls this again and again; the comparison keeps that from
  // repainting.
  if (pushed_ != pushed) {
    pushed_ = pushed;
    InvalidateRect(window_, nullptr, TRUE);
  }
}

void ButtonControl::Click() {
  switch (Type()) {
    case BS_AUTOCHECKBOX:
      check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked (0), checked (1), indeterminate (2) and back to 0.
      check_ = (check_ + 1) % 3;
      break;
    case BS_AUTORADIOBUTTON:
      check_ = BST_CHECKED;
      UncheckOtherRadios();
      break;
    default:
      break;
  }
  InvalidateRect(window_, nullptr, TRUE);
  // Reported last, so a parent that asks BM_GETCHECK in its handler gets the new state.
  CommandParent(window_, BN_CLICKED);
}

void ButtonControl::UncheckOtherRadios() {
  // The automatic radio buttons of one parent form one group here.
  for (HWND sibling = GetWindow(GetParent(window_), GW_CHILD); sibling != nullptr;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // Radio buttons are recognised by their dialog code, which covers the manual BS_RADIOBUTTON
    // too. BM_SETCHECK changes the look without BN_CLICKED, so the parent hears of the clicked
    // button alone.
    if (sibling != window_ && SendMessageW(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

void ButtonControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  if (Type() == BS_OWNERDRAW) {
    PaintOwnerDrawn(dc, client);
    return;
  }
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const ControlTextScope textStyle(dc, font_);
  RECT text = client;
  const DWORD type = Type();
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &client, GetSysColorBrush(pushed_ ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
  } else if (type != BS_GROUPBOX) {
    // The box is 13 pixels, or less in a lower client. With a height of 20 it spans y = 3 to 16
    // and the text starts at x = 17.
    const int box = std::min<int>(13, client.bottom);
    const RECT mark{0, (client.bottom - box) / 2, box, (client.bottom + box) / 2};
    FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &mark, GetSysColorBrush(COLOR_BTNSHADOW));
    if (check_ != BST_UNCHECKED) {
      const RECT tick{mark.left + 3, mark.top + 3, mark.right - 3, mark.bottom - 3};
      FillRect(dc, &tick, GetSysColorBrush(check_ == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    text.left = box + 4;
  }
  char16_t caption[256] = {};
  GetWindowTextW(window_, caption, 256);
  // A left edge still at the client's means no box was drawn, so the caption is centred; beside a
  // box it is left-aligned.
  const UINT alignment = text.left == client.left ? DT_CENTER : DT_LEFT;
  DrawTextW(dc, caption, -1, &text, alignment | DT_VCENTER | DT_SINGLELINE);
}

void ButtonControl::PaintOwnerDrawn(HDC dc, const RECT& client) {
  DRAWITEMSTRUCT draw{.CtlType = ODT_BUTTON,
                      .CtlID = static_cast<UINT>(GetDlgCtrlID(window_)),
                      .itemAction = ODA_DRAWENTIRE,
                      .itemState = (pushed_ ? ODS_SELECTED : 0U) | (focused_ ? ODS_FOCUS : 0U) |
                                   (IsWindowEnabled(window_) ? 0U : ODS_DISABLED),
                      .hwndItem = window_,
                      .hDC = dc,
                      .rcItem = client};
  // SendMessageW returns after the parent has drawn, so the record on the stack and the paint DC
  // stay valid throughout.
  SendMessageW(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

}  // namespace comctl
