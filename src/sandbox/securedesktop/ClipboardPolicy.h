#pragma once

// What leaves the safe-browsing desktop on the clipboard, as the sandbox driver's policy says: with "kept" 0 the
// clipboard is emptied; with mode 1 its picture, sound and file formats are dropped; otherwise it stays as it is.
// Nothing changes when the driver cannot be asked or the clipboard cannot be opened.

#include "crt/WinTypes.h"

namespace sandbox {

void ApplyClipboardPolicy(HANDLE driver);

}  // namespace sandbox
