#pragma once

// What the drawing operations share: the colours a context's pen and brush draw in, and the brush handles
// that name a system colour.

#include "DeviceContext.h"

namespace gdi {

COLORREF PenColor(const DeviceContext& dc);
// Null for a hollow brush.
std::optional<COLORREF> BrushColor(const DeviceContext& dc);
// The colour of a brush handle, which may also be a system colour index + 1 as at home; none for a hollow or
// wrong brush.
std::optional<COLORREF> ColorOfBrushHandle(const DeviceContext& dc, HBRUSH brush);

}  // namespace gdi
