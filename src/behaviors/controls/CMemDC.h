#pragma once

// An off-screen context over a rectangle of a target context: drawing goes to a bitmap of the rectangle's
// size, in the target's coordinates, and reaches the target in one copy when the object goes away.
// CDC's text and visibility operations already act on the object's own handle, the memory context, so
// none needs overriding here.

#include "mfc/CDC.h"

class CMemDC : public CDC {
 public:
  CMemDC(CDC* target, const RECT& rect);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

 private:
  CDC* target_;
  CRect rect_;
  CBitmap bitmap_;
  CBitmap* previousBitmap_ = nullptr;
};
