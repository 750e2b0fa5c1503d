/*
 * Resolves the colour a pen or brush draws in, taking it from the context's state for the DC pen
 * and DC brush and from the object itself otherwise.
 */
#include "Painting.h"

#include "StockObjects.h"
#include "gdi/Gdi.h"

namespace gdi {
namespace {

constexpr uintptr_t kSystemColorBrushLimit = 32;

std::optional<COLORREF> ColorOf(const DeviceContext& dc, const Brush& brush) {
  if (brush.hollow) {
    return std::nullopt;
  }
  return IsDcBrush(brush) ? dc.State().dcBrushColor : brush.color;
}

}  // namespace

COLORREF PenColor(const DeviceContext& dc) {
  const Pen& pen = *dc.State().pen;
  return IsDcPen(pen) ? dc.State().dcPenColor : pen.color;
}

std::optional<COLORREF> BrushColor(const DeviceContext& dc) { return ColorOf(dc, *dc.State().brush); }

std::optional<COLORREF> ColorOfBrushHandle(const DeviceContext& dc, HBRUSH brush) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  // Values 1 to 32 never reach the table, whose handles start at 0x40000: 6 becomes
  // GetSysColor(5), while 0 and 33 are looked up as handles.
  if (value > 0 && value <= kSystemColorBrushLimit) {
    return GetSysColor(static_cast<int>(value - 1));
  }
  std::shared_ptr<Brush> found = Lookup<Brush>(brush);
  if (!found) {
    return std::nullopt;
  }
  return ColorOf(dc, *found);
}

}  // namespace gdi
