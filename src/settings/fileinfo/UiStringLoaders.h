#pragma once

// UI texts of the language module by string id (as decimal text, the way pages and scripts give them) or by
// name (its "StringsXML" table).

#include "crt/Locale.h"
#include "crt/WinTypes.h"

// True with the module's string of that id in the buffer. A text that is no decimal id of 0 to 2,147,483,646
// (one too large saturates to INT_MAX) is false without a lookup.
bool LoadStringByIdText(LPCWSTR idText, LPWSTR buffer, int size);
// True with the string of that id from the module's string table of `language` in the buffer (at most size - 1
// units and a terminator); a string missing or empty there comes from the table of language 1033.
bool LoadStringForLanguage(LPCWSTR idText, LPWSTR buffer, int size, LANGID language);
// The named text of the language module, valid until the module is replaced; null when there is none.
const char16_t* LookupNamedString(LPCWSTR name);
