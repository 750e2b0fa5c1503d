#pragma once

// The stock objects, made once per process; deleting or selecting them never frees them.

#include <memory>

#include "GdiObjects.h"

namespace gdi {

class Font;

std::shared_ptr<Pen> StockPen(int index);
std::shared_ptr<Brush> StockBrush(int index);
std::shared_ptr<Font> StockFont(int index);
// The 1 by 1 monochrome bitmap every new memory context starts with.
std::shared_ptr<Bitmap> DefaultBitmap();
// The stock object of an index, or null for an index that has none.
std::shared_ptr<Object> StockObject(int index);
// The stock DC brush and pen draw in the context's own colours.
bool IsDcBrush(const Brush& brush);
bool IsDcPen(const Pen& pen);

}  // namespace gdi
