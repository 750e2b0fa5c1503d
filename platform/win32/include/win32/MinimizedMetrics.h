#pragma once

// How minimized windows are arranged, read and written with SystemParametersInfoW: the metrics in force for the
// session, and those the user's profile keeps, which only a write with SPIF_UPDATEINIFILE changes.

#include "crt/WinTypes.h"

inline constexpr UINT SPI_GETMINIMIZEDMETRICS = 0x002B;
inline constexpr UINT SPI_SETMINIMIZEDMETRICS = 0x002C;
inline constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
inline constexpr UINT SPIF_SENDCHANGE = 0x0002;
inline constexpr int ARW_BOTTOMLEFT = 0x0000;
inline constexpr int ARW_HIDE = 0x0008;

// 20 bytes; cbSize must say so.
struct MINIMIZEDMETRICS {
  UINT cbSize = sizeof(MINIMIZEDMETRICS);
  int iWidth = 0;
  int iHorzGap = 0;
  int iVertGap = 0;
  int iArrange = 0;
};

namespace win32 {

MINIMIZEDMETRICS CurrentMinimizedMetrics();
MINIMIZEDMETRICS ProfileMinimizedMetrics();
// Both back to the defaults (160 wide, arranged from the bottom left).
void ResetMinimizedMetrics();

namespace detail {

// SystemParametersInfoW's two actions on them.
BOOL MinimizedMetricsRequest(UINT action, MINIMIZEDMETRICS* metrics, UINT winIni);

}  // namespace detail

}  // namespace win32
