/*
 * Forwards to the access-key code, whose header callers then need not include.
 */
#include "htmlui/accessibility/HideAccessKeys.h"

#include "htmlui/accessibility/accesskeys.h"

void HideAccessKeys(HWND htmlWindow) { accesskeys::HideMarks(htmlWindow); }
