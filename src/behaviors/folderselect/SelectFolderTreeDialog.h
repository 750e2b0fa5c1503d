#pragma once

// What callers use to let the user choose folders (and, for some, files): the dialog runs modally and the
// chosen paths come back as one text, each path in double quotes, ";" between them.

#include "crt/WinTypes.h"

// The result does not fit the caller's buffer.
inline constexpr WORD kFolderSelectionTooLong = 42000;
// The dialog was cancelled or could not be shown.
inline constexpr WORD kFolderSelectionCancelled = 42011;

// `text` holds the initial paths and receives the result with its terminator; `capacity` is its size in
// characters. 0 when the result was copied; else the buffer is left as it was.
WORD SelectFolderTreeDialog(LPWSTR text, const DWORD* capacity, bool allowFiles);
