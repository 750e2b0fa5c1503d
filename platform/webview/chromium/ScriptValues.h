#pragma once

#include <functional>
#include <string>

#include <json/value.h>

#include "webview/CefV8.h"

namespace webview::chromium {

// Makes the function value that stands for a callback the page kept under that key.
using CallbackValue = std::function<CefRefPtr<CefV8Value>(const std::string& key)>;

// A type-tagged value of the bridge script ({"t": kind, "v": value}) as a script value; null when it is not one
// the script makes.
CefRefPtr<CefV8Value> FromTaggedJson(const Json::Value& tagged, const CallbackValue& callback);

// A script value as the page reads it back: undefined, functions and non-finite numbers become null.
Json::Value ToJson(const CefRefPtr<CefV8Value>& value);

}  // namespace webview::chromium
