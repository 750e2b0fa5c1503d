#pragma once

// Keeps the native window a page shows in place of an element (the Flash player) on the element's
// content box whenever the element changes size, unless the element carries "lock_resize".

#include "behaviors/ZmBehav.h"

class ZmBehav_Flash : public ZmBehav {
 public:
  ZmBehav_Flash();

  void handle_size(HELEMENT element) override;
};
