/*
 * Converts between time_t and calendar time in UTC, and fills in window settings for child and
 * popup windows.
 */
#include "webview/CefTypes.h"

#include "win32/WindowStyles.h"

int cef_time_to_timet(const cef_time_t* cefTime, time_t* time) {
  if (!cefTime || !time) {
    return 0;
  }
  struct tm parts {};
  // struct tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The
  // weekday and the milliseconds are not read.
  parts.tm_year = cefTime->year - 1900;
  parts.tm_mon = cefTime->month - 1;
  parts.tm_mday = cefTime->day_of_month;
  parts.tm_hour = cefTime->hour;
  parts.tm_min = cefTime->minute;
  parts.tm_sec = cefTime->second;
  *time = timegm(&parts);
  return 1;
}

int cef_time_from_timet(time_t time, cef_time_t* cefTime) {
  struct tm parts {};
  if (!cefTime || !gmtime_r(&time, &parts)) {
    return 0;
  }
  *cefTime = cef_time_t{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_wday, parts.tm_mday,
                        parts.tm_hour,        parts.tm_min,     parts.tm_sec,  0};
  return 1;
}

void CefWindowInfo::SetAsChild(HWND parent, RECT rect) {
  style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
  parent_window = parent;
  x = rect.left;
  y = rect.top;
  // The rectangle holds edges, not sizes: left 10 and right 110 give a width of 100.
  width = rect.right - rect.left;
  height = rect.bottom - rect.top;
}

void CefWindowInfo::SetAsPopup(HWND parent, const CefString& windowName) {
  style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
  parent_window = parent;
  // CW_USEDEFAULT leaves the position and size to Windows.
  x = CW_USEDEFAULT;
  y = CW_USEDEFAULT;
  width = CW_USEDEFAULT;
  height = CW_USEDEFAULT;
  window_name = windowName;
}
