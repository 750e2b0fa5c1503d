#include "scan/ui/SmartScanSlider.h"

SmartScanSlider::SmartScanSlider(const CefWindowParams& params) : ZmChromiumWnd(params) {}

SmartScanSlider::~SmartScanSlider() = default;
