#pragma once

#include <string>

#include "webview/CefResourceHandler.h"

namespace webview::fake {

// The factory registered for a scheme and host: one for the exact host first, then one for every host.
CefRefPtr<CefSchemeHandlerFactory> FactoryFor(const std::string& scheme, const std::string& host);
void ForgetSchemeFactories();

}  // namespace webview::fake
