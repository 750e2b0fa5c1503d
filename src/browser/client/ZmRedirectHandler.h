#pragma once

// The answer to a request the program's resources send elsewhere: the headers of a stream answer with the
// requested path's MIME type, then the library follows the redirect and reads no body.

#include "webview/CefResourceHandler.h"

class ZmRedirectHandler final : public CefStreamResourceHandler {
 public:
  ZmRedirectHandler(const CefString& mimeType, const CefString& redirectUrl);

  void GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& responseLength, CefString& redirectUrl) override;

 private:
  CefString redirectUrl_;
};
