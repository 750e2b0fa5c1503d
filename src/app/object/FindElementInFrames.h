#pragma once

#include <string_view>

#include "hlengine/DomElement.h"

// The first element below `start` that matches the selector; when there is none, the same search inside each
// "frame" element below `start`, depth first in document order, the first hit winning. Empty when nothing
// matches or `start` is empty.
htmlayout::dom::element FindElementInFrames(const htmlayout::dom::element& start, std::u16string_view selector);
