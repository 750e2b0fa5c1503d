#pragma once

// A list that works as an accordion: as wide as its widest item, with its first item open from the start.

#include "behaviors/ZmBehav.h"

class ZmBehav_Accordion : public ZmBehav {
 public:
  ZmBehav_Accordion();

  void attached(HELEMENT element) override;
};
