/*
 * Hands the window parameters to the Chromium window base unchanged.
 */
#include "scan/SmartScanSlider.h"

SmartScanSlider::SmartScanSlider(const CefWindowParams& params) : ZmChromiumWnd(params) {}

SmartScanSlider::~SmartScanSlider() = default;
