#pragma once

// A list-view control (SysListView32) for an element of a page, its styles read from the element's
// upper-case attributes, each the name of a style constant without its prefix ("GRIDLINES",
// "FULLROWSELECT", "SINGLESEL"). Right-to-left UI languages lay it out from the right.

#include "crt/WinTypes.h"
#include "hlengine/EngineNotifications.h"

class CWnd;

// The record receives the control's handle, or 1 (discard) when it cannot be made; the answer is the
// control's framework window, null then.
CWnd* CreateListViewForElement(HWND parent, NMHL_CREATE_CONTROL& record, UINT controlId);
