#pragma once

// Element helpers of the scan pages that the grids share.

#include <string>

#include "hlengine/DomElement.h"

// The first "tr:current" element found from the element (a grid's table); invalid when none.
htmlayout::dom::element GetCurrentRow(HELEMENT element);

// Keeps the object's identity (its address as decimal text) in the element's attribute "p", where
// GetElementObject finds it again.
void SetPtrAttribute(HELEMENT element, const void* object);

// Takes an explorer scan's finished task box out of its window and redraws what held it; answers the box's
// "taskID" (empty without one or without a box).
std::u16string DeleteTaskElement(HELEMENT box);
