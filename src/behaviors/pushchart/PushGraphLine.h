#pragma once

// One series of a push chart, owned by the chart: samples as stored (already shifted by the chart's
// minimum and offset), oldest first.

#include <cstdint>
#include <string>
#include <vector>

#include "mfc/CGdiObject.h"

struct PushGraphLine {
  std::u16string name;
  COLORREF colour = RGB(0, 255, 0);
  CPen pen;
  int width = 1;
  int id = 0;
  bool bars = false;
  bool fill = false;
  std::vector<int64_t> values;
};
