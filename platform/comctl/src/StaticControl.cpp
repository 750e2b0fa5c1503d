/*
 * Draws a static control and, with SS_NOTIFY, tells its parent of clicks. A paint asks the parent
 * for a background brush first, then goes by the style's type: the parent draws an SS_OWNERDRAW
 * control, while the left, centre and right types draw the window text with the font kept here. A
 * new text is stored by the default procedure and read back at the next paint.
 */
#include "StaticControl.h"

#include <utility>

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "comctl/OwnerDraw.h"
#include "comctl/Static.h"
#include "gdi/Gdi.h"
#include "gdi/Text.h"

namespace comctl {

StaticControl::StaticControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void StaticControl::Register() { RegisterControlClass(WC_STATICW, ControlProcedure<StaticControl>); }

LRESULT StaticControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case STM_SETIMAGE:
      InvalidateRect(window_, nullptr, TRUE);
      // The earlier handle goes back to the sender; neither is destroyed here.
      return reinterpret_cast<LRESULT>(std::exchange(image_, reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(image_);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONDOWN:
      Report(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      Report(STN_DBLCLK);
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      InvalidateRect(window_, nullptr, TRUE);
      return result;
    }
    default:
      return HandleFontPaintOrDefault(window_, message, wParam, lParam, font_, [this] { Paint(); });
  }
}

void StaticControl::Report(WORD code) {
  if (Style() & SS_NOTIFY) {
    CommandParent(window_, code);
  }
}

void StaticControl::Paint() {
  const PaintScope painting(window_);
  HDC dc = painting.Dc();
  RECT client;
  GetClientRect(window_, &client);
  // A parent that gives a brush has the old text wiped with it; without one the text draws over its parent.
  const auto background = reinterpret_cast<HBRUSH>(SendMessageW(
      GetParent(window_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window_)));
  if (background != nullptr) {
    FillRect(dc, &client, background);
  }
  // The type is a number, not a set of flags, so it is masked out and compared whole; SS_LEFT,
  // SS_CENTER and SS_RIGHT are 0, 1 and 2, which the range test below relies on.
  const DWORD type = Style() & SS_TYPEMASK;
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT draw{.CtlType = ODT_STATIC,
                        .CtlID = static_cast<UINT>(GetDlgCtrlID(window_)),
                        .itemAction = ODA_DRAWENTIRE,
                        .hwndItem = window_,
                        .hDC = dc,
                        .rcItem = client};
    SendMessageW(GetParent(window_), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
  } else if (type <= SS_RIGHT) {
    const ControlTextScope textStyle(dc, font_);
    // Longer text is cut to 511 characters and the terminator, which DrawTextW needs for its
    // length of -1.
    char16_t text[512] = {};
    GetWindowTextW(window_, text, 512);
    const UINT alignment = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    DrawTextW(dc, text, -1, &client, alignment | DT_WORDBREAK);
  }
}

}  // namespace comctl
