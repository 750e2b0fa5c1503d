#pragma once

#include <string>

#include "crt/WinTypes.h"

// Loads string `id` of the UI language module into text and answers its length; 0 with text unchanged while no
// language module is loaded or the module has no such string.
int LoadResString(std::u16string& text, UINT id);
