#pragma once

#include <string>

#include "FetchAnswer.h"
#include "webview/CefBrowser.h"
#include "webview/CefResourceHandler.h"

namespace webview::chromium {

// Serves a paused request from the program's resource handler on the IO thread, in the library's order:
// ProcessRequest (then Continue), GetResponseHeaders, then ReadResponse until the end; Chromium gets the whole
// response at once, or a 302 to the handler's redirect target, or the request fails as aborted.
class HandlerResponse final : public CefCallback {
 public:
  static void Start(FetchAnswer answer, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                    CefRefPtr<CefRequestHandler> hooks, CefRefPtr<CefRequest> request,
                    CefRefPtr<CefResourceHandler> handler);

  // A response the handler dropped unfinished fails, so that Chromium does not wait for it for ever.
  ~HandlerResponse() override;

  // Either may come from any thread; the response goes on on the IO thread.
  void Continue() override;
  void Cancel() override;

 private:
  enum class Phase { kHeaders, kBody, kFinished };

  HandlerResponse(FetchAnswer answer, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                  CefRefPtr<CefRequestHandler> hooks, CefRefPtr<CefRequest> request,
                  CefRefPtr<CefResourceHandler> handler);

  void Begin();
  void Step();
  void TakeHeaders();
  void Redirect(CefString target);
  void ReadBody();
  void Fulfill();
  void Abort();
  void Finish();

  const FetchAnswer answer_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefRequestHandler> hooks_;
  CefRefPtr<CefRequest> request_;
  CefRefPtr<CefResourceHandler> handler_;
  CefRefPtr<CefResponse> response_;
  Phase phase_ = Phase::kHeaders;
  std::string body_;
  IMPLEMENT_REFCOUNTING(HandlerResponse);
};

}  // namespace webview::chromium
