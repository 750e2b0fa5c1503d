#pragma once

#include <string>

#include "webview/CefV8.h"

namespace webview {

// A value as a script literal ("undefined", 42, "text", [1,2], {"a":1}, function name).
std::string ScriptLiteral(CefRefPtr<CefV8Value> value);
// Remembers a call of a function the page handed over.
void RecordPageFunctionCall(const std::string& function, const CefV8ValueList& arguments);

}  // namespace webview
