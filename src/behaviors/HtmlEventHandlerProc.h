#pragma once

// The element event procedure the HTML windows give the engine with every handler: the tag is the handler
// object, the group decides which of its operations the engine's record goes to.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

BOOL HtmlEventHandlerProc(LPVOID tag, HELEMENT element, UINT group, LPVOID record);
