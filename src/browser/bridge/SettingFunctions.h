#pragma once

// The page's reads and writes of one engine setting by its property URL.

#include "browser/bridge/JsBridgeFunctions.h"

// Result 0: the setting as text, an empty text when it cannot be read or is a secret.
void JsGetProperty(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                   ZmChromiumWnd& window);
// Writes text argument 1 to the setting of argument 0; no result.
void JsSetProperty(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                   ZmChromiumWnd& window);
