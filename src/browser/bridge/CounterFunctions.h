#pragma once

// The statistics counters a page shows, by name and period, as JSON with the number alone or in the page's own
// sentence.

#include <string>

#include "browser/bridge/JsBridgeFunctions.h"
#include "crt/WinTypes.h"

// Text arguments: 0 the counter's name, 1 the period, optional 2 a sentence with "%d" for the number. Result 0:
// the JSON object with "message" (and "browserCleanupUsed" for a browser clean-up never counted but used).
void JsGetSimpleCounter(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results,
                        ZmChromiumWnd& window);

// "ever" is 0; otherwise the decimal number the text begins with (blanks and a sign before it allowed), 0 when
// it begins with none.
DWORD CounterPeriod(const std::u16string& text);
