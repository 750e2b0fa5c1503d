/*
 * Plain value holders for the two halves of an exchange, both reference counted so that several
 * owners can share them. A request starts as a GET for a main frame and is filled through its
 * setters; a response starts with status 0 and no headers. Header maps go in and out as copies, so
 * a change to a map that was read has no effect until it is set again.
 */
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "webview/CefBase.h"
#include "webview/CefString.h"

enum cef_resource_type_t {
  // Counts up from 0 to RT_SUB_RESOURCE at 6, so a value inserted midway renumbers those after it.
  RT_MAIN_FRAME = 0,
  RT_SUB_FRAME,
  RT_STYLESHEET,
  RT_SCRIPT,
  RT_IMAGE,
  RT_FONT_RESOURCE,
  RT_SUB_RESOURCE,
};

enum cef_transition_type_t { TT_LINK = 0, TT_EXPLICIT = 1, TT_FORM_SUBMIT = 7 };

// Header names compare as written; the library keeps several values per name.
using CefHeaderMap = std::multimap<CefString, CefString>;

class CefRequest final : public CefBase {
 public:
  static CefRefPtr<CefRequest> Create();

  CefString GetURL() const;
  void SetURL(const CefString& url);
  CefString GetMethod() const;
  void SetMethod(const CefString& method);
  void GetHeaderMap(CefHeaderMap& headers) const;
  void SetHeaderMap(const CefHeaderMap& headers);
  // The first value of a header, empty when there is none.
  CefString GetHeader(const CefString& name) const;
  cef_resource_type_t GetResourceType() const { return resourceType_; }
  cef_transition_type_t GetTransitionType() const { return transition_; }
  void SetResourceType(cef_resource_type_t type) { resourceType_ = type; }
  void SetTransitionType(cef_transition_type_t type) { transition_ = type; }
  uint64_t GetIdentifier() const { return identifier_; }
  void SetIdentifier(uint64_t identifier) { identifier_ = identifier; }

 private:
  // Mutable so that const getters can lock it. The accessors defined inline above reach the type,
  // transition and identifier without it.
  mutable std::mutex mutex_;
  CefString url_;
  CefString method_ = CefString("GET");
  CefHeaderMap headers_;
  cef_resource_type_t resourceType_ = RT_MAIN_FRAME;
  cef_transition_type_t transition_ = TT_EXPLICIT;
  uint64_t identifier_ = 0;
  IMPLEMENT_REFCOUNTING(CefRequest);
};

class CefResponse final : public CefBase {
 public:
  static CefRefPtr<CefResponse> Create();

  int GetStatus() const { return status_; }
  void SetStatus(int status) { status_ = status; }
  CefString GetStatusText() const { return statusText_; }
  void SetStatusText(const CefString& text) { statusText_ = text; }
  CefString GetMimeType() const { return mimeType_; }
  void SetMimeType(const CefString& mimeType) { mimeType_ = mimeType; }
  CefString GetHeader(const CefString& name) const;
  // Replaces what the caller's map held rather than adding to it.
  void GetHeaderMap(CefHeaderMap& headers) const { headers = headers_; }
  void SetHeaderMap(const CefHeaderMap& headers) { headers_ = headers; }

 private:
  int status_ = 0;
  CefString statusText_;
  CefString mimeType_;
  CefHeaderMap headers_;
  IMPLEMENT_REFCOUNTING(CefResponse);
};
