#pragma once

// Marks with "cur" the menu item that loads the page on show, and the parent item of a sub-menu entry.

#include <string_view>

#include "hlengine/EngineTypes.h"

void MarkCurrentMenuItem(HELEMENT menu, std::u16string_view pageName);
