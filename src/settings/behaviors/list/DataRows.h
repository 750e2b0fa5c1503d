#pragma once

// What the lists with a text format of their own share: their entries split from the stored text and their
// data rows cleared before a new text fills them, so a page shown twice keeps each entry once.

#include <string>
#include <string_view>
#include <vector>

#include "hlengine/DomElement.h"

// The entries between ";", empty ones dropped; with a quote character a quoted entry may hold ";".
std::vector<std::u16string> SplitEntries(std::u16string_view text, char16_t quote = 0);
// Every row after the template row; nothing without a template.
void RemoveDataRows(const htmlayout::dom::element& table);
