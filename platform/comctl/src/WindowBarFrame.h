#pragma once

// A window's own scroll bars in its frame: drawn on WM_NCPAINT and worked by a press on them, for the default
// procedure of every window. A press on an arrow or the track reports its code to the window once; a press on
// the thumb drags it, reporting SB_THUMBTRACK while it moves and SB_THUMBPOSITION at the release; every press
// ends with SB_ENDSCROLL, as the scroll bar control's do.

#include "ScrollState.h"
#include "win32/Win32.h"

namespace comctl {

void PaintWindowBars(HWND window);
// Follows the press until the main button is released or the window loses the capture.
void TrackWindowBarPress(HWND window, LRESULT hit, POINT screen);

// The state the scroll functions keep for the window's bar (SB_VERT or SB_HORZ).
ScrollState WindowBarState(HWND window, int bar);
void SetWindowBarTrackPosition(HWND window, int bar, int position);

}  // namespace comctl
