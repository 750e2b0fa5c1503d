#pragma once

#include <string_view>

#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"

// The element itself when it matches the selector, else its first matching descendant, depth first in
// document order; an empty element for no element or no match.
htmlayout::dom::element FindFirstMatchingDeep(HELEMENT element, std::u16string_view selector);
