#pragma once

// What the renderer asks the event layer while it paints a page: elements whose handlers draw get each
// layer's DRAW event before the engine draws that layer, and may draw it instead.

#include "crt/WinTypes.h"

namespace hlengine {

class Element;

// True when a handler of the element subscribes to drawing; cheap enough to ask of every element painted.
bool DrawsItself(const Element& element);
// Sends one layer's DRAW event (DRAW_BACKGROUND, DRAW_CONTENT or DRAW_FOREGROUND) with a context on the
// picture being painted and the element's border box in that context's coordinates; true when a handler
// answered that it drew the layer, so the engine leaves its own drawing of it out.
bool SendDrawEvent(Element& element, UINT layer, HDC hdc, const RECT& area);

}  // namespace hlengine
