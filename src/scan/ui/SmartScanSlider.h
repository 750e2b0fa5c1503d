#pragma once

// The web-content window of the smart scan's result pages that shows the slider of its steps.

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class SmartScanSlider : public ZmChromiumWnd {
 public:
  explicit SmartScanSlider(const CefWindowParams& params);
  ~SmartScanSlider() override;
};
