#pragma once

// The page callbacks of asynchronous bridge calls that wait for their answers, by callback key (compared byte
// by byte). An entry stays through any number of answers until its page's context goes.

#include <map>
#include <string>

#include "webview/CefV8.h"

struct AsyncCallback {
  CefRefPtr<CefV8Context> context;
  CefRefPtr<CefV8Value> function;
};

using AsyncCallbackMap = std::map<std::string, AsyncCallback>;
