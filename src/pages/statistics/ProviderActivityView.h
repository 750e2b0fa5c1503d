#pragma once

// A provider's activity shown in the elements "count", "last_scanned" and "last_infected" of a window: the
// counters as "first / second", and each object's text; an empty text disables the element's parent and
// keeps the element's text, a non-empty one enables it again. Missing elements are skipped; a failing state
// query leaves everything as it was.

#include "engine/interfaces/IZemroProvider.h"
#include "hlengine/DomElement.h"

void ShowProviderActivity(const htmlayout::dom::element& root, IZemroProvider* provider);
