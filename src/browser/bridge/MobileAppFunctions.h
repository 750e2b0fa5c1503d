#pragma once

// Whether the user may install the suite's mobile application: the engine's UI extension is asked and answers
// through a setting and a named event.

#include "browser/bridge/JsBridgeFunctions.h"
#include "crt/WinTypes.h"

// How long the page's call waits for the extension's answer, on the UI thread.
inline constexpr DWORD kMobileAppAnswerMilliseconds = 5000;

// Text arguments: 0 the request, 1 the event's name, 2 the property URL of the answer. Result 0: the integer
// setting once the event came in time; 0 in every other case.
void JsCanInstallMobileApp(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                           ZmChromiumWnd& window);
