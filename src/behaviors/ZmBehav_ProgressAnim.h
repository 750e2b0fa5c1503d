#pragma once

// Sizes the bar (the first ".progress" inside) of a progress element from a percentage set as its value.

#include "behaviors/ZmBehav.h"

class ZmBehav_ProgressAnim : public ZmBehav {
 public:
  ZmBehav_ProgressAnim();

  void attached(HELEMENT element) override;
  BOOL handle_method_call(HELEMENT element, METHOD_PARAMS& params) override;
};

// The bar's width for a percentage of the element's width W: at most W - 4, never below 0.
int ProgressBarWidth(int percent, int elementWidth);
