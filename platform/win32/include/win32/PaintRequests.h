#pragma once

// What the drawing layer above takes from a window when it paints: the area to paint and whether the
// background is to be erased first. Painting itself (BeginPaint, EndPaint, device contexts) is the drawing
// layer's; a WM_PAINT that reaches the default procedure is handed to the painter it registered.

#include "crt/WinTypes.h"

namespace win32 {

struct PaintRequest {
  RECT update;
  bool erase = false;
};

// Takes the window's pending paint, leaving it validated; false for a window that is not there.
bool TakePaintRequest(HWND window, PaintRequest& request);

// Paints a window nobody painted (BeginPaint and EndPaint of the drawing layer). Without one the default
// procedure only validates the window.
using DefaultPainter = void (*)(HWND window);
void SetDefaultPainter(DefaultPainter painter);
DefaultPainter GetDefaultPainter();

}  // namespace win32
