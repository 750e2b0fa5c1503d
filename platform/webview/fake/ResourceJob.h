#pragma once

#include <functional>
#include <string>

#include "webview/CefBrowser.h"

namespace webview::fake {

// What one request gave: a Chromium error code, or the status, type and body of the response at the
// address it ended at after redirects.
struct Fetched {
  int error = ERR_NONE;
  int status = 0;
  std::string mimeType;
  std::string body;
  std::string url;
};

// Serves one request on the IO thread in the library's order: the client's OnBeforeResourceLoad (rewrite or
// cancel), its GetResourceHandler, else a registered scheme factory, else the http table; then the handler's
// headers, a redirect or the body. The request carries its host's cookies and Set-Cookie lines are stored.
// `done` runs on the UI thread.
class ResourceJob final : public CefCallback {
 public:
  using Done = std::function<void(const Fetched&)>;

  static void Start(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefClient> client,
                    CefRefPtr<CefRequest> request, Done done);

  void Continue() override;
  void Cancel() override;

 private:
  enum class Phase { kHeaders, kBody, kFinished };

  ResourceJob(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefClient> client,
              CefRefPtr<CefRequest> request, Done done);

  void Begin();
  CefRefPtr<CefResourceHandler> HandlerFor(const std::string& url);
  void Step();
  void TakeHeaders();
  void ReadBody();
  void Fail(int error);
  void Finish();
  void PostStep();

  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefClient> client_;
  CefRefPtr<CefRequest> request_;
  Done done_;
  CefRefPtr<CefResourceHandler> handler_;
  Phase phase_ = Phase::kHeaders;
  int redirects_ = 0;
  Fetched fetched_;
  IMPLEMENT_REFCOUNTING(ResourceJob);
};

}  // namespace webview::fake
