/*
 * Builds the window through its base and pins the history at 8 * 560 = 4480 bytes.
 */
#include "pages/ZmChromiumStatisticsWnd.h"

static_assert(sizeof(ZmChromiumStatisticsWnd::ShieldScanHistory) == 4480);

ZmChromiumStatisticsWnd::ZmChromiumStatisticsWnd(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumStatisticsWnd::~ZmChromiumStatisticsWnd() = default;
