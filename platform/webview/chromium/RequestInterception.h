#pragma once

#include <optional>
#include <string>

#include <json/value.h>

#include "chromium/DevToolsConnection.h"
#include "webview/CefApp.h"
#include "webview/CefBrowser.h"

namespace webview::chromium {

// Every request of the session's target pauses before it is sent, so the program's hooks decide on it; `enabled`
// hears when that is in effect.
void EnableInterception(DevToolsConnection& connection, const std::string& sessionId,
                        DevToolsConnection::Reply enabled = nullptr);

// Answers one "Fetch.requestPaused" on the IO thread as the library would serve the request: a document request
// the page started (`pageStarted`, with its kind) first goes by the render side's OnBeforeNavigation, then every
// request by the client's OnBeforeResourceLoad and GetResourceHandler, else a registered scheme factory. Refused
// requests fail as aborted; a handler's response is fulfilled; the program's own addresses nobody serves fail;
// anything else continues, with the address, method and headers the hooks changed.
void AnswerPausedRequest(DevToolsConnection& connection, const std::string& sessionId, const Json::Value& params,
                         CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         std::optional<NavigationType> pageStarted);

}  // namespace webview::chromium
