#pragma once

// The marks that show each control's access key while the keys are up: a small box with the key's
// character beside the control's label, drawn over the page.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

// `rootArea`: the root's border box in the context's coordinates, as the engine passes it with the context.
// A mark that would not lie wholly inside the root is left out.
void DrawAccessKeyMarks(const htmlayout::dom::element& root, HDC hdc, const RECT& rootArea);
