#pragma once

// A window's own scroll bars (WS_VSCROLL, WS_HSCROLL), as at home: each takes a strip of the window, the
// vertical one on its right and the horizontal one at its bottom, outside the client area, which keeps its
// origin and loses the strips. Drawing the bars and following a press on them belong to the controls layer,
// which registers how; the default procedure hands it WM_NCPAINT and a press on a bar (WM_NCLBUTTONDOWN with
// HTVSCROLL or HTHSCROLL).

#include "crt/WinTypes.h"

namespace win32 {

// In window coordinates; an empty rectangle for a bar the window's frame does not have. The corner is the
// square between two bars.
struct WindowBarRects {
  RECT vertical{};
  RECT horizontal{};
  RECT corner{};
};
WindowBarRects WindowBarsOf(HWND window);
bool HasWindowBars(HWND window);

// HTVSCROLL or HTHSCROLL for a point (window coordinates) on a shown bar, HTNOWHERE on the corner, HTCLIENT
// anywhere else.
LRESULT HitTestWindowBars(HWND window, POINT point);

struct WindowBarHandlers {
  void (*paint)(HWND window) = nullptr;
  // The main button went down on `hit` (HTVSCROLL or HTHSCROLL) at `screen`: follows the press until its release.
  void (*press)(HWND window, LRESULT hit, POINT screen) = nullptr;
};
void SetWindowBarHandlers(const WindowBarHandlers& handlers);
const WindowBarHandlers& GetWindowBarHandlers();

}  // namespace win32
