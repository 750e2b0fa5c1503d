#pragma once

#include "crt/WinTypes.h"

// Upper-cases the buffer; when it is then empty and `stringId` is not 0, loads that string of the language
// module into it and answers false. Otherwise true.
bool UpperOrLoadString(UINT stringId, LPWSTR buffer, int capacity);
