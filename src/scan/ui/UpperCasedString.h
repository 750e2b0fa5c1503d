#pragma once

// A verdict's text as the toasters show it: the language's string upper-cased as the user's language does it.

#include <string>

#include "crt/WinTypes.h"

// The string as loaded when upper-casing leaves nothing.
std::u16string UpperCasedString(UINT id);
