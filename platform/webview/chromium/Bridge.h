#pragma once

#include <string>

#include <json/value.h>

#include "AwaitedReplies.h"
#include "DevToolsConnection.h"
#include "webview/CefBrowser.h"

namespace webview::chromium {

// The page's side of the program's script extension: a script in every new document hands each call of
// `ZmCommand`, `app.sendMessage` or `app.asyncCall` to a binding, and the render side runs the extension's native
// function in the calling frame's context, which checks the caller and the arguments again. Every event handler
// runs on the renderer thread.

// Asks a target for the page and runtime events, the binding and the script; each command is one of `installed`,
// so that the target's next document is loaded only once the bridge is there before any of its scripts runs.
void InstallBridge(DevToolsConnection& connection, const std::string& sessionId, AwaitedReplies& installed);

// A new script context: a main frame's page gets the render side's context (OnContextCreated).
void OnContextCreated(DevToolsConnection& connection, const std::string& sessionId, const Json::Value& params,
                      CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
// One context gone, or every context of the target when the params are empty: the render side releases its
// contexts among them (OnContextReleased) and their callbacks are no longer called.
void OnContextDestroyed(const std::string& sessionId, const Json::Value& params, CefRefPtr<CefBrowser> browser);
// A call the bridge script handed over; a payload the script does not make is dropped without a word.
void OnBindingCalled(DevToolsConnection& connection, const std::string& sessionId, const Json::Value& params,
                     CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
// An error nothing caught in a main frame's page reaches the render side (OnUncaughtException).
void OnExceptionThrown(const std::string& sessionId, const Json::Value& params, CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame);

}  // namespace webview::chromium
