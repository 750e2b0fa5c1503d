#pragma once

// The scroll bars' skin: each bitmap is loaded by its resource id when it is drawn and deleted after.

#include "crt/WinTypes.h"

class CDC;

// The bitmap at its own size with its top-left corner at (x, y); nothing when it cannot be loaded.
void DrawSkinBitmap(CDC& dc, UINT id, int x, int y);
// The bitmap stretched over width × height at (x, y).
void StretchSkinBitmap(CDC& dc, UINT id, int x, int y, int width, int height);
