#pragma once

// One line of text in one font: where its character edges fall and how it is drawn.

#include <string_view>
#include <vector>

#include <cairo.h>

#include "FontObject.h"

namespace gdi {

// The x of every character edge from 0 to the whole width, in whole pixels: text.size() + 1 values.
std::vector<int> CharacterEdges(const Font& font, std::u16string_view text);

// Draws the line with its top at `top`; `underlined` names one character to underline (a prefix mark) or is
// npos. The cairo context carries the clip.
void DrawTextRun(cairo_t* cairo, const Font& font, std::u16string_view text, int x, int top, COLORREF color,
                 size_t underlined = std::u16string_view::npos);

}  // namespace gdi
