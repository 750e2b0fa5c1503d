/*
 * Decides what becomes of each request the browser pauses: it fails, gets a response from a
 * handler in the program, or goes on to the network. Checks that need no hook come first, then the
 * render side's word on page navigations, then the client's hooks and the scheme factories. A
 * paused request stays held until it is answered, so each path has to end in an answer or pass
 * that duty on with the answer object.
 */
#include "RequestInterception.h"

#include <memory>

#include "FetchAnswer.h"
#include "HandlerResponse.h"
#include "PausedRequest.h"
#include "ReservedOrigin.h"
#include "fake/RenderSide.h"
#include "fake/SchemeFactories.h"
#include "webview/CefUrl.h"

namespace webview::chromium {
namespace {

constexpr char kAborted[] = "Aborted";
// The protocol has no reason for a missing file; a plain failure gives the page's load error all the same.
constexpr char kNotServed[] = "Failed";

// Looks up the factory by the scheme and host the request has now, after the hooks could change
// them. Null when the address cannot be parsed, no factory is registered or the factory declines.
CefRefPtr<CefResourceHandler> FactoryHandler(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefRequest> request) {
  CefURLParts parts;
  if (!CefParseURL(request->GetURL(), parts)) {
    return nullptr;
  }
  CefRefPtr<CefSchemeHandlerFactory> factory = fake::FactoryFor(parts.scheme.ToString(), parts.host.ToString());
  return factory ? factory->Create(std::move(browser), std::move(frame), parts.scheme, request) : nullptr;
}

void Serve(const FetchAnswer& answer, const PausedRequest& paused, CefRefPtr<CefBrowser> browser,
           CefRefPtr<CefFrame> frame) {
  CefRefPtr<CefClient> client = browser->GetHost() ? browser->GetHost()->GetClient() : nullptr;
  CefRefPtr<CefRequestHandler> hooks = client ? client->GetRequestHandler() : nullptr;
  // One object goes through the whole chain, so an address changed by the first hook is what the
  // handler lookup sees and what Changes later compares.
  CefRefPtr<CefRequest> request = paused.MakeRequest();
  CefURLParts parts;
  // A hook may also leave an address that cannot be parsed; that counts as a refusal.
  if ((hooks && hooks->OnBeforeResourceLoad(browser, frame, request)) || !CefParseURL(request->GetURL(), parts)) {
    answer.Fail(kAborted);
    return;
  }
  CefRefPtr<CefResourceHandler> handler = hooks ? hooks->GetResourceHandler(browser, frame, request) : nullptr;
  // The client's own handler goes before a registered factory, which is asked only if the client
  // gives none.
  if (!handler) {
    handler = FactoryHandler(browser, frame, request);
  }
  if (handler) {
    HandlerResponse::Start(answer, std::move(browser), std::move(frame), std::move(hooks), std::move(request),
                           std::move(handler));
  } else if (HasReservedScheme(request->GetURL().ToString())) {
    answer.Fail(kNotServed);
  } else {
    answer.Continue(paused.Changes(request));
  }
}

}  // namespace

void EnableInterception(DevToolsConnection& connection, const std::string& sessionId,
                        DevToolsConnection::Reply enabled) {
  Json::Value pattern;
  // The pattern matches every address, and the "Request" stage pauses before anything is sent,
  // while address, method and headers can still be changed.
  pattern["urlPattern"] = "*";
  pattern["requestStage"] = "Request";
  Json::Value params;
  params["patterns"].append(pattern);
  connection.Send(sessionId, "Fetch.enable", std::move(params), std::move(enabled));
}

void AnswerPausedRequest(DevToolsConnection& connection, const std::string& sessionId, const Json::Value& params,
                         CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                         std::optional<NavigationType> pageStarted) {
  // Shared, because the render side's verdict comes through a callback that may run after this
  // function has returned.
  auto paused = std::make_shared<const PausedRequest>(params, frame && !frame->IsMain(), pageStarted);
  const FetchAnswer answer(connection, sessionId, paused->Id());
  // A request of no browser the program knows has nobody to apply its policy.
  if (!browser) {
    answer.Fail(kAborted);
    return;
  }
  if (paused->IsUnserved()) {
    answer.Fail(kNotServed);
    return;
  }
  // A request without a known frame is judged with an empty frame address.
  if (paused->IsWebPageReachingProgram(frame ? frame->GetURL().ToString() : "", pageStarted.has_value())) {
    answer.Fail(kAborted);
    return;
  }
  // Images, scripts and other requests that start no navigation skip the render side.
  if (!pageStarted) {
    Serve(answer, *paused, browser, frame);
    return;
  }
  fake::AskRenderSideAboutNavigation(browser, frame, paused->MakeRequest(), *pageStarted, paused->IsRedirect(), TID_IO,
                                     [answer, paused, browser, frame](bool allowed) {
                                       if (allowed) {
                                         Serve(answer, *paused, browser, frame);
                                       } else {
                                         answer.Fail(kAborted);
                                       }
                                     });
}

}  // namespace webview::chromium
