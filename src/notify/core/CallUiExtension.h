#pragma once

// The engine's UI extensions may put a text of their own in place of one the program is about to use (a
// remote-content request address). Synchronous, on the caller's thread.

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"

// ERROR_PROC_NOT_FOUND, calling nothing, without an engine core; otherwise the engine's answer: 0 when `output`
// (of `size` characters) holds the extensions' text. `second` rides along, or is null.
DWORD CallUiExtension(IZemroCore* core, LPCWSTR input, LPWSTR output, DWORD size, LPCWSTR second);
