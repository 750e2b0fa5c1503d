#pragma once

// Gives page elements their accessibility behaviour, through the element's "behavior" style, so that the
// engine attaches the factory "ZmBehav_IAccFactory" before the element's other behaviours.

#include "hlengine/DomElement.h"

// An element that already has a server only collects its children again (a push button's never).
void AttachAccessibility(htmlayout::dom::element& element);
// Every element with a role, from the element down; the walk does not enter push buttons.
void AttachAccessibilityRecursive(htmlayout::dom::element element);
