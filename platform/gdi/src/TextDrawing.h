#pragma once

// Text on a context: measuring in its selected font and drawing in its text colour, with its background
// mode, clip and origins.

#include <string_view>
#include <vector>

#include "DeviceContext.h"
#include "FontObject.h"

namespace gdi {

const Font& SelectedFont(const DeviceContext& dc);
int TextWidth(const DeviceContext& dc, std::u16string_view text);

// Draws a line with its top-left at a logical point; `clip` (logical) cuts it further when given, `underlined`
// names a prefix-marked character or is npos.
void DrawTextLine(DeviceContext& dc, std::u16string_view text, POINT topLeft, const RECT* clip,
                  size_t underlined = std::u16string_view::npos);
// Fills a logical rectangle with the background colour, cut by `clip` when given.
void FillBackground(DeviceContext& dc, const RECT& rect, const RECT* clip);

}  // namespace gdi
