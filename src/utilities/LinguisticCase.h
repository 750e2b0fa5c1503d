#pragma once

// Upper-casing of user-interface texts: the language's own mapping, then fixed corrections that the
// designers want on capitals (Greek capitals lose their tonos, Romanian comma-below letters are capitals).

#include <string>

#include "crt/WinTypes.h"

void MakeUpperLinguistic(std::u16string& text);
void MakeUpperLinguistic(LPWSTR text);
