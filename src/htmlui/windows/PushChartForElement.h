#pragma once

// The chart a page gets for an element of type "CKdwPushChart", set up for pages.

#include "crt/WinTypes.h"

class CWnd;

// A visible child of `parent` with the next run-time control id; none when the window cannot be made.
CWnd* CreatePushChartForElement(HWND parent);
