#pragma once

// An element's "show_when" attribute: a condition of the application's (as "is_snx_loaded()") that tells whether
// the element should be on after a command changed what the condition reads.

#include "hlengine/DomElement.h"

class ZmAppContext;

// True when the element has the attribute and the application's condition in it holds; `found` tells whether the
// attribute is there.
bool ShowWhenHolds(ZmAppContext& context, const htmlayout::dom::element& element, bool& found);
