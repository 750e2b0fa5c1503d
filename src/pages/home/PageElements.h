#pragma once

// Small steps the home page's behaviours take on their elements and texts.

#include <string>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

namespace home {

// Shown elements lose "hidden"; hidden ones carry it with an empty value. Either way the element is redrawn.
void ShowElement(htmlayout::dom::element element, bool show);

// String `id` of the language module, upper-cased for the language when asked; when that comes out empty, the
// string as it is; empty when the module has none.
std::u16string LoadUiText(UINT id, bool upperCase);

}  // namespace home
