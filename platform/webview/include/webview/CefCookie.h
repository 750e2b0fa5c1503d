#pragma once

#include <vector>

#include "webview/CefBase.h"
#include "webview/CefString.h"
#include "webview/CefTypes.h"

struct CefCookie {
  CefString name;
  CefString value;
  // A leading dot makes a domain cookie that subdomains receive too.
  CefString domain;
  CefString path;
  bool secure = false;
  bool httponly = false;
  cef_time_t creation;
  cef_time_t last_access;
  // Without an expiry a cookie lives for the session only.
  bool has_expires = false;
  cef_time_t expires;
};

// Called on the IO thread for each cookie in turn; setting deleteCookie removes it. False stops the visit.
class CefCookieVisitor : public virtual CefBase {
 public:
  virtual bool Visit(const CefCookie& cookie, int count, int total, bool& deleteCookie) = 0;
};

// The cookies of every browser. Persistent cookies are kept under the settings' cache path across a restart;
// session cookies end with the library.
class CefCookieManager : public virtual CefBase {
 public:
  // Null before CefInitialize and after CefShutdown.
  static CefRefPtr<CefCookieManager> GetGlobalManager();

  virtual void SetSupportedSchemes(const std::vector<CefString>& schemes) = 0;
  // The visits run on the IO thread; false when the cookies cannot be reached.
  virtual bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) = 0;
  virtual bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) = 0;
  // False for an address whose scheme takes no cookies or a cookie without a name.
  virtual bool SetCookie(const CefString& url, const CefCookie& cookie) = 0;
  // An empty address deletes every cookie; an empty name every cookie of the address's host.
  virtual bool DeleteCookies(const CefString& url, const CefString& cookieName) = 0;
  // Writes the persistent cookies now.
  virtual bool FlushStore() = 0;
};

extern "C" CefCookieManager* cef_cookie_manager_get_global_manager();
