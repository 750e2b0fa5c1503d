#pragma once

#include <string>

#include "DevToolsConnection.h"
#include "webview/CefV8.h"

namespace webview::chromium {

// The handler of a function value that stands for a callback a page kept: executing it calls that callback in
// the page's script context with the arguments as JSON, and does nothing once the context is gone or the
// connection is no longer the running runtime's.
class PageCallback final : public CefV8Handler {
 public:
  PageCallback(DevToolsConnection& connection, std::string sessionId, int contextId, std::string key);

  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  std::string Expression(const CefV8ValueList& arguments) const;

  DevToolsConnection& connection_;
  const std::string sessionId_;
  const int contextId_;
  const std::string key_;
  IMPLEMENT_REFCOUNTING(PageCallback);
};

}  // namespace webview::chromium
