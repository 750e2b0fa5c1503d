#include "htmlui/windows/FitRectToWorkArea.h"

namespace {

void Shift(RECT& rect, LONG dx, LONG dy) {
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
}

}  // namespace

void FitRectToWorkArea(RECT& rect, const RECT& workArea) {
  if (rect.bottom > workArea.bottom) {
    Shift(rect, 0, workArea.bottom - rect.bottom);
  }
  if (rect.right > workArea.right) {
    Shift(rect, workArea.right - rect.right, 0);
  }
  // Last, so that a rectangle too large for the work area shows its top-left corner.
  if (rect.top < workArea.top) {
    Shift(rect, 0, workArea.top - rect.top);
  }
  if (rect.left < workArea.left) {
    Shift(rect, workArea.left - rect.left, 0);
  }
}
