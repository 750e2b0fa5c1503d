#pragma once

// Handlers, events, behaviour methods, control values, popups, focus, capture and element timers.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"
#include "hlengine/EventTypes.h"
#include "hlengine/Value.h"

// A handler of one element; the newest handler of an element hears its events first.
HLDOM_RESULT HTMLayoutAttachEventHandlerEx(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag, UINT subscription);
HLDOM_RESULT HTMLayoutAttachEventHandler(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag);
HLDOM_RESULT HTMLayoutDetachEventHandler(HELEMENT he, LPELEMENT_EVENT_PROC proc, LPVOID tag);

// Routes a behaviour event at once: sinking from the window down to he, then bubbling back.
HLDOM_RESULT HTMLayoutSendEvent(HELEMENT he, UINT appEventCode, HELEMENT heSource, UINT_PTR reason, BOOL* handled);
// Queues the event to the thread of the element's window; it is routed when the queue gets to it.
HLDOM_RESULT HTMLayoutPostEvent(HELEMENT he, UINT appEventCode, HELEMENT heSource, UINT_PTR reason);
// Asks the element's handlers; a scripting call (XCALL) none of them took goes on to the window-level
// handler. HLDOM_OK_NOT_HANDLED when nobody took the call.
HLDOM_RESULT HTMLayoutCallBehaviorMethod(HELEMENT he, METHOD_PARAMS* params);

HLDOM_RESULT HTMLayoutControlGetType(HELEMENT he, UINT* pType);
HLDOM_RESULT HTMLayoutControlGetValue(HELEMENT he, VALUE* pVal);
HLDOM_RESULT HTMLayoutControlSetValue(HELEMENT he, const VALUE* pVal);

// Placement: where the popup goes around the anchor, as on a numeric keypad (2 below, 8 above, 4 left,
// 6 right, 1/3/7/9 the corners, 5 over it).
HLDOM_RESULT HTMLayoutShowPopup(HELEMENT hePopup, HELEMENT heAnchor, UINT placement);
// The popup's top left corner at a point of the window's client area.
HLDOM_RESULT HTMLayoutShowPopupAt(HELEMENT hePopup, POINT pos, BOOL animate);
HLDOM_RESULT HTMLayoutHidePopup(HELEMENT he);

// Moves the focus of the element's window along the order Tab uses: to the next focusable element, or with
// backward to the previous one, wrapping around at either end.
HLDOM_RESULT HTMLayoutMoveFocus(HELEMENT he, BOOL backward);

// Mouse input goes to the element until the window loses the capture (ReleaseCapture).
HLDOM_RESULT HTMLayoutSetCapture(HELEMENT he);

// Element timers: 0 ms stops the timer; a handler answering FALSE to a tick stops it too.
HLDOM_RESULT HTMLayoutSetTimer(HELEMENT he, UINT milliseconds);
HLDOM_RESULT HTMLayoutSetTimerEx(HELEMENT he, UINT milliseconds, UINT_PTR timerId);
