#pragma once

// The MSAA role of a page element, from its kind, its classes and its "role" attribute; 0 for an element
// that is not an accessible object of its own.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

LONG GetAccRole(const htmlayout::dom::element& element);
