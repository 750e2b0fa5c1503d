#pragma once

// What the boot CD and USB dialogs do alike with their drive lists: a drive's option, appended to the list's popup
// (or to the list itself when it has none), its name as plain text, so that a drive name is never taken as markup.

#include <cstdint>
#include <string>

#include "hlengine/DomElement.h"

// The new option, with the name as text and as "value".
htmlayout::dom::element AppendDriveOption(const htmlayout::dom::element& list, const std::u16string& name);
// The value of the chosen option's attribute; empty when no option is chosen or it has no such attribute.
std::u16string ChosenDriveAttribute(const htmlayout::dom::element& list, const char* name);
// The text as a whole decimal number; 0 when it is none.
int32_t DriveNumber(const std::u16string& text);
