/*
 * Passes the call on to the access-key code's own function.
 */
#include "htmlui/HideAccessKeys.h"

#include "htmlui/accesskeys.h"

void HideAccessKeys(HWND htmlWindow) { accesskeys::HideMarks(htmlWindow); }
