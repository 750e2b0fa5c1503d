#pragma once

// The Flash player a page gets for an element of type "CShockwaveFlash", and the notice in its place when
// the player cannot be had.

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineNotifications.h"

class CWnd;

// A visible child of `parent` with the next run-time control id. Without a player: the element shows the
// application's "flash_not_installed" text (when it has one), loses its "type", the engine is told to
// discard the control, and the answer is null.
CWnd* CreateFlashForElement(HWND parent, htmlayout::dom::element& element, NMHL_CREATE_CONTROL& record);
