#pragma once

// The lower-case language-country code of a Windows locale ("en-us"), as the suite's services expect it.

#include <string>

#include "crt/Locale.h"

// False when either part is missing; the text then holds the language alone, or nothing.
bool GetLocaleIsoCode(LCID locale, std::u16string& code);
