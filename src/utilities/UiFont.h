#pragma once

// The user interface's font and the measuring of texts in it, through the drawing layer's fonts, so a text
// measures the same here as wherever it is drawn.

#include <string_view>

#include "crt/WinTypes.h"

class CDC;
class CFont;

// True when the system has a TrueType font of that family (any character set; the name is cut to 31 characters).
bool IsFontInstalled(std::u16string_view faceName);
// The point font in the first of "Open Sans", "Segoe UI" and "Calibri" that is installed and can be made, else in
// "Arial" untested.
void CreateUIFont(CFont& font, int tenthsOfPoint);
// Width of the widest line and the sum of the line heights, lines split at line feeds (not measured themselves),
// each in the context's current font; 0 by 0 without a context.
SIZE GetMultilineTextExtent(std::u16string_view text, CDC* dc);
