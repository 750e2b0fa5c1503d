/*
 * Translates cookies between protocol records and the library's structure, and decides which of
 * them go with a request. Setting and removing build on the same base record, so both name a
 * cookie by the same name and path. Hosts and domains are compared in lower case.
 */
#include "ProtocolCookies.h"

#include <ctime>

#include "crt/CaseFold.h"

namespace webview::chromium {
namespace {

// 1 January 1970 plus a second: far enough in the past for every clock, and not the zero some parsers read as
// "no expiry".
constexpr double kLongAgo = 1;

bool PathMatches(const std::string& requestPath, const std::string& cookiePath) {
  // A cookie without a path covers every request path.
  if (cookiePath.empty() || requestPath == cookiePath) {
    return true;
  }
  if (!requestPath.starts_with(cookiePath)) {
    return false;
  }
  // "/docs" covers "/docs/page" but not "/docsets".
  return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

bool IsSecureScheme(const std::string& scheme) { return scheme == "https" || scheme == "wss"; }

Json::Value NamedRecord(const CefCookie& cookie) {
  Json::Value record;
  record["name"] = cookie.name.ToString();
  // The same default serves setting and removing; were they to differ, the expired record would
  // leave the original cookie in place.
  record["path"] = cookie.path.empty() ? std::string("/") : cookie.path.ToString();
  record["secure"] = cookie.secure;
  record["httpOnly"] = cookie.httponly;
  return record;
}

}  // namespace

CefCookie CookieFromProtocol(const Json::Value& record) {
  CefCookie cookie;
  cookie.name = CefString(record["name"].asString());
  cookie.value = CefString(record["value"].asString());
  cookie.domain = CefString(record["domain"].asString());
  cookie.path = CefString(record["path"].asString());
  cookie.secure = record["secure"].asBool();
  cookie.httponly = record["httpOnly"].asBool();
  // Either sign of a session cookie is enough: the flag itself, or an expiry that is missing, zero
  // or negative, such as -1.
  cookie.has_expires = !record["session"].asBool() && record["expires"].isNumeric() && record["expires"].asDouble() > 0;
  if (cookie.has_expires) {
    // The cast drops fractions of a second: 1700000000.7 becomes 1700000000.
    cef_time_from_timet(static_cast<time_t>(record["expires"].asDouble()), &cookie.expires);
  }
  return cookie;
}

Json::Value ProtocolCookieFor(const std::string& url, const CefCookie& cookie) {
  Json::Value record = NamedRecord(cookie);
  record["url"] = url;
  record["value"] = cookie.value.ToString();
  CefURLParts parts;
  const std::string domain = crt::AsciiToLower(cookie.domain.ToString());
  if (!domain.empty() && !(CefParseURL(CefString(url), parts) && parts.host.ToString() == domain)) {
    record["domain"] = domain;
  }
  if (cookie.has_expires) {
    time_t expires = 0;
    cef_time_to_timet(&cookie.expires, &expires);
    record["expires"] = static_cast<double>(expires);
  }
  return record;
}

Json::Value ExpiredProtocolCookie(const CefCookie& cookie) {
  Json::Value record = NamedRecord(cookie);
  record["value"] = "";
  record["domain"] = cookie.domain.ToString();
  record["expires"] = kLongAgo;
  return record;
}

// The host must already be in lower case; only the cookie's domain is folded here. The dot stays
// in the suffix test: ".example.com" matches "example.com" and "a.example.com", but not
// "badexample.com".
bool DomainMatches(const std::string& host, const std::string& cookieDomain) {
  const std::string domain = crt::AsciiToLower(cookieDomain);
  if (domain.empty() || domain[0] != '.') {
    return host == domain;
  }
  return host == domain.substr(1) || host.ends_with(domain);
}

bool SentTo(const CefCookie& cookie, const CefURLParts& address, bool includeHttpOnly) {
  // An address without a path asks for the root, so a cookie with the path "/" still matches.
  const std::string path = address.path.empty() ? std::string("/") : address.path.ToString();
  return DomainMatches(crt::AsciiToLower(address.host.ToString()), cookie.domain.ToString()) &&
         PathMatches(path, cookie.path.ToString()) && (!cookie.secure || IsSecureScheme(address.scheme.ToString())) &&
         (includeHttpOnly || !cookie.httponly);
}

}  // namespace webview::chromium
