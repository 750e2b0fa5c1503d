#pragma once

// A window system that shows the windows moves them for the user: a window's move (the default procedure's
// SC_MOVE, which a press on its caption starts) is handed to it with the pointer's place on the screen, and it
// follows the pointer until the button is released. Without one a move does nothing, as off screen nobody drags.

#include <functional>

#include "crt/WinTypes.h"

namespace win32 {

using WindowMover = std::function<void(HWND window, POINT screenPoint)>;
// An empty mover (the default) moves nothing.
void SetWindowMover(WindowMover mover);
// What SC_MOVE runs: the installed mover, on the calling thread.
void MoveWindowByPointer(HWND window, POINT screenPoint);

}  // namespace win32
