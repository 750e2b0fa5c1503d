#include "behaviors/controls/CMemDC.h"

CMemDC::CMemDC(CDC* target, const RECT& rect) : target_(target), rect_(rect) {
  CreateCompatibleDC(target_);
  bitmap_.CreateCompatibleBitmap(target_, rect_.Width(), rect_.Height());
  previousBitmap_ = SelectObject(&bitmap_);
  // The bitmap starts at the rectangle's corner, so the rectangle's own coordinates draw into it.
  SetWindowOrg(rect_.left, rect_.top);
}

CMemDC::~CMemDC() {
  target_->BitBlt(rect_.left, rect_.top, rect_.Width(), rect_.Height(), this, rect_.left, rect_.top, SRCCOPY);
  SelectObject(previousBitmap_);
}
