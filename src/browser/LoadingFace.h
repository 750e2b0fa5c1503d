#pragma once

// What a web-content window shows from its first paint until its page is pictured: the program's loading page
// (Resources' "loading.htm" with its style sheet) as the window draws it itself, its grey, title and line where
// the page puts them, so that the page, when Chromium has drawn it, takes their place unchanged. While Chromium
// starts there is no page to show for seconds, and a window must not stand blank meanwhile.

#include "crt/WinTypes.h"

// Paints the face over the whole of `client`, the host window's client rectangle in the context's coordinates.
void PaintLoadingFace(HDC dc, const RECT& client);
