#pragma once

// Chromium's cookie records as the DevTools protocol writes them, the library's cookies made from them and back,
// and the rules by which a browser picks the cookies it sends to an address.

#include <string>

#include <json/value.h>

#include "webview/CefCookie.h"
#include "webview/CefUrl.h"

namespace webview::chromium {

// A "Network.Cookie" record of "Storage.getCookies"; a session cookie has no expiry.
CefCookie CookieFromProtocol(const Json::Value& record);
// The "Network.CookieParam" that sets the cookie for the address; a domain equal to the address's host makes a
// host-only cookie, as an empty one does.
Json::Value ProtocolCookieFor(const std::string& url, const CefCookie& cookie);
// The "Network.CookieParam" that removes the cookie: the same name, domain, path and flags, expired long ago.
// The browser session's storage domain has no delete; a cookie set already expired replaces and so removes it.
Json::Value ExpiredProtocolCookie(const CefCookie& cookie);

// The host is the address's own or, for a domain cookie (leading dot), the domain or one below it.
bool DomainMatches(const std::string& host, const std::string& cookieDomain);
// Whether a browser sends the cookie with a request to the address: domain, path, a secure cookie only over a
// secure scheme, an http-only one only when asked for.
bool SentTo(const CefCookie& cookie, const CefURLParts& address, bool includeHttpOnly);

}  // namespace webview::chromium
