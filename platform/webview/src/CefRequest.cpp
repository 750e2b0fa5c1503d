/*
 * Holds a request's URL, method and headers behind one mutex, and answers header lookups for
 * requests and responses. Each request accessor here locks only for its own call and hands out
 * copies, so two calls in a row may see different states.
 */
#include "webview/CefRequest.h"

namespace {

// A missing header and one with an empty value both give an empty string.
CefString FirstValue(const CefHeaderMap& headers, const CefString& name) {
  auto found = headers.find(name);
  return found == headers.end() ? CefString() : found->second;
}

}  // namespace

CefRefPtr<CefRequest> CefRequest::Create() { return new CefRequest; }

CefString CefRequest::GetURL() const {
  std::lock_guard lock(mutex_);
  return url_;
}

void CefRequest::SetURL(const CefString& url) {
  std::lock_guard lock(mutex_);
  url_ = url;
}

CefString CefRequest::GetMethod() const {
  std::lock_guard lock(mutex_);
  return method_;
}

void CefRequest::SetMethod(const CefString& method) {
  std::lock_guard lock(mutex_);
  method_ = method;
}

void CefRequest::GetHeaderMap(CefHeaderMap& headers) const {
  std::lock_guard lock(mutex_);
  // Replaces whatever the caller's map held; nothing is merged.
  headers = headers_;
}

void CefRequest::SetHeaderMap(const CefHeaderMap& headers) {
  std::lock_guard lock(mutex_);
  headers_ = headers;
}

CefString CefRequest::GetHeader(const CefString& name) const {
  std::lock_guard lock(mutex_);
  return FirstValue(headers_, name);
}

CefRefPtr<CefResponse> CefResponse::Create() { return new CefResponse; }

CefString CefResponse::GetHeader(const CefString& name) const { return FirstValue(headers_, name); }
