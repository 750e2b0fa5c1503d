#pragma once

// The native functions of the page's script entry points "ZmCommand", "app.sendMessage" and "app.asyncCall":
// each call becomes a process message to the browser; an asynchronous call leaves its callback with the
// application until the answer comes. Calls from a child frame, or from a page the program does not trust,
// are dropped without a word.

#include "browser/render/ClientApp.h"
#include "webview/CefV8.h"

// The extension's name and its script, one line of exactly 380 characters.
inline constexpr char kAppExtensionName[] = "v8/app";
extern const char kAppExtensionSource[];

class ClientAppExtensionHandler final : public CefV8Handler {
 public:
  explicit ClientAppExtensionHandler(CefRefPtr<ClientApp> clientApp) : clientApp_(std::move(clientApp)) {}

  // True when the call was dealt with; a set exception text is raised in the page. The return value is never
  // filled.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval, CefString& exception) override;

 private:
  bool AsyncCall(const CefV8ValueList& arguments);

  const CefRefPtr<ClientApp> clientApp_;
  IMPLEMENT_REFCOUNTING(ClientAppExtensionHandler);
};
