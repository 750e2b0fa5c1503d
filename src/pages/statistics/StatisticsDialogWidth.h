#pragma once

// The statistics dialog's page gives its size in the body's "initial_width" and "initial_height" (decimal,
// missing read 0). On a desktop whose work area is lower than that, the dialog gets a vertical scroll bar,
// so the width grows by 8 pixels to keep the content clear of it.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

void WidenForShortWorkArea(htmlayout::dom::element body, LONG workAreaHeight);
// The same with the desktop's work area.
void WidenForDesktopWorkArea(htmlayout::dom::element body);
