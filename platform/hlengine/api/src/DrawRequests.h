#pragma once

// A page's window belongs to the thread that made it, and so do its handlers; a picture may be painted from another
// thread. There a layer's DRAW event goes to the window's thread as a sent message and is handled while the painter
// waits, so a handler never runs beside its window's own work.

#include "crt/WinTypes.h"

namespace hlengine {

class Element;

// The message the engine's window procedure hands to DeliverDrawRequest.
UINT DrawRequestMessage();
// Delivers the DRAW event the painter's request carries, on the window's thread.
void DeliverDrawRequest(LPARAM request);
// Sends the element's DRAW event to its window's thread and waits until it is handled; whether it was drawn.
bool SendDrawEventToWindowThread(HWND window, Element& element, UINT layer, HDC hdc, const RECT& area);

}  // namespace hlengine
