#pragma once

// user32's PrivateExtractIconsW: icons of a file at one size, as the shell and the safe-browsing desktop take
// them. An icon file (".ico") holds one icon. A program or library of the prefix carries no icon resources (it is
// a program of this platform, not a Windows image); its icons are those of the icon file beside it of its own name
// with ".ico" in place of its extension ("calc.exe": "calc.ico").

#include "gdi/GdiTypes.h"

// From the icon at `index` on, up to `count` icons of `width` by `height` pixels (the picture nearest that size,
// scaled to it), each a new icon the caller destroys, with resource id 0 in `ids` (may be null). The answer is how
// many were made; with null `icons` how many icons the file has. 0 for a missing or unreadable file, a negative
// index (a resource id, which neither kind of file has) or an index past the file's icons.
UINT PrivateExtractIconsW(LPCWSTR file, int index, int width, int height, HICON* icons, UINT* ids, UINT count,
                          UINT flags);
