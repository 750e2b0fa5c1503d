#pragma once

// The engine's result texts the pages show as they are: the home-network scan's and the PC clean-up service's.

#include "browser/bridge/JsBridgeFunctions.h"

// Result 0 (the list holds exactly one item): the engine's UTF-8 text, empty when it gives none.
void JsGetHNSResults(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                     ZmChromiumWnd& window);
void JsGetSkipfastResults(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                          ZmChromiumWnd& window);
