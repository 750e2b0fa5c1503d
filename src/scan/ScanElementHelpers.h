#pragma once

// Element helpers of the scan pages that the grids share.

#include <string>
#include <string_view>

#include "engine/interfaces/IZemroCore.h"
#include "hlengine/DomElement.h"

class CTaskBox;

// The first "tr:current" element found from the element (a grid's table); invalid when none.
htmlayout::dom::element GetCurrentRow(HELEMENT element);

// Keeps the object's identity (its address as decimal text) in the element's attribute "p", where
// GetElementObject finds it again.
void SetPtrAttribute(HELEMENT element, const void* object);

// Takes a task box out of its page and redraws what held it; answers the box's "taskID" (empty without one or
// without a box).
std::u16string RemoveTaskElement(HELEMENT box);
// Marks the caption with the status word, and "active" unless it is "ready"; the default scan's status also
// goes to the "page_scan" element above it.
void SetTaskBoxStatus(IZemroCore* core, HELEMENT caption, std::u16string_view status, const std::u16string& task);
// Appends the pool's box to the page's "s_boxes_ctnr" and binds the box to its caption; invalid when the
// container or the pool's box is missing.
htmlayout::dom::element BuildTaskBox(HELEMENT page, CTaskBox& box);
