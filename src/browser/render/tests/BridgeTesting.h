#pragma once

// Describing what crosses the page's bridge, for comparing in tests.

#include <string>

#include "webview/CefV8.h"
#include "webview/CefValues.h"

namespace bridge_testing {

// A list's items as "[int 1, double 2.5, \"t\", true, null, [int 3]]".
std::string Describe(const CefRefPtr<CefListValue>& list);
CefRefPtr<CefV8Value> Array(const CefV8ValueList& elements);
CefRefPtr<CefV8Value> Text(const char* text);

}  // namespace bridge_testing
