#pragma once

// Upper-casing of user-interface texts: the language's own mapping, then fixed corrections that the
// designers want on capitals (Greek capitals lose their tonos, Romanian comma-below letters are capitals).

#include <string>

#include "crt/WinTypes.h"

void MakeUpperLinguistic(std::u16string& text);
void MakeUpperLinguistic(LPWSTR text);

// Upper-cases the buffer; when it is then empty and `stringId` is not 0, loads that string of the language
// module into it and answers false. Otherwise true.
bool UpperOrLoadString(UINT stringId, LPWSTR buffer, int capacity);
