#pragma once

// Whether a page element takes typed text: the engine's edit-like controls, an editable drop-down, and
// the program's own edit fields of combo boxes and lists.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

bool IsEditableElement(const htmlayout::dom::element& element);
// The engine's edit-like control types: edit, numeric, text area, HTML area, password, decimal, currency.
bool IsEditControlType(UINT type);
