#pragma once

// Keeps the application names of the rules list as wide as the header's first column, so the names line up
// under their header however the window is sized.

#include "behaviors/ZmBehav.h"

class ZmBehav_FW_ColumnResizer : public ZmBehav {
 public:
  ZmBehav_FW_ColumnResizer() : ZmBehav("ZmBehav_FW_ColumnResizer", HANDLE_SIZE) {}

  void handle_size(HELEMENT element) override;
};
