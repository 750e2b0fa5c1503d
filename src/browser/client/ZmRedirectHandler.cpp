/*
 * Lets the base class write the response headers and then puts the stored target in the redirect
 * output.
 */
#include "browser/client/ZmRedirectHandler.h"

// The base gets a null stream, as this answer has no body.
ZmRedirectHandler::ZmRedirectHandler(const CefString& mimeType, const CefString& redirectUrl)
    : CefStreamResourceHandler(mimeType, nullptr), redirectUrl_(redirectUrl) {}

void ZmRedirectHandler::GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& responseLength,
                                           CefString& redirectUrl) {
  CefStreamResourceHandler::GetResponseHeaders(response, responseLength, redirectUrl);
  // Comes after the base call, so whatever the base leaves in the output is overwritten.
  redirectUrl = redirectUrl_;
}
