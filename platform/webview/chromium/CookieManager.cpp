/*
 * Carries out cookie visits, writes and deletions as storage commands on the connection. A visit,
 * or a deletion for one address, reads the whole store first, filters it with a predicate in the
 * reply on the IO thread, and hands what is left to Visit or Expire. Addresses go through
 * InChromium, so hosts are matched in the form Chromium stores while the scheme check uses the
 * program's own scheme. A result of true does not tell how the command ended, because replies
 * arrive later or are not asked for.
 */
#include "CookieManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "chromium/ProtocolCookies.h"
#include "chromium/ReservedOrigin.h"
#include "crt/CaseFold.h"
#include "webview/CefUrl.h"

namespace webview::chromium {
namespace {

// The browser session: the storage domain's cookies are the browser's, not one page's.
const std::string kBrowserSession;

// An address as Chromium knows it, with the scheme the program gave it.
struct ChromiumAddress {
  std::string programScheme;
  std::string url;
  // Parsed from url after the translation, so its host is the one to match against the cookies
  // Chromium holds.
  CefURLParts parts;
};

// The program's own pages live under the reserved origin in Chromium, and so do their cookies. Nothing when the
// address does not parse.
std::optional<ChromiumAddress> InChromium(const CefString& url) {
  CefURLParts original;
  ChromiumAddress address;
  if (!CefParseURL(url, original)) {
    return std::nullopt;
  }
  address.programScheme = original.scheme.ToString();
  address.url = ToChromium(url.ToString());
  if (!CefParseURL(CefString(address.url), address.parts)) {
    return std::nullopt;
  }
  return address;
}

}  // namespace

CookieManager::CookieManager(DevToolsConnection& connection) : connection_(connection) {}

CefRefPtr<CefCookieManager> CookieManager::ForActiveConnection() {
  static std::mutex mutex;
  static CefRefPtr<CookieManager> current;
  static DevToolsConnection* madeFor = nullptr;
  DevToolsConnection* active = ActiveConnection();
  std::lock_guard lock(mutex);
  // This gives up only the static reference; a caller or a pending reply that still holds the old
  // manager keeps it alive.
  if (active == nullptr) {
    current = nullptr;
  } else if (!current || madeFor != active) {
    current = new CookieManager(*active);
  }
  madeFor = active;
  return current;
}

// Each call replaces the earlier list but keeps http and https: {"App"} gives http, https, app,
// and a later empty list leaves just the first two. Names are lowered because Takes compares them
// exactly.
void CookieManager::SetSupportedSchemes(const std::vector<CefString>& schemes) {
  std::lock_guard lock(mutex_);
  schemes_ = {"http", "https"};
  for (const CefString& scheme : schemes) {
    schemes_.push_back(crt::AsciiToLower(scheme.ToString()));
  }
}

bool CookieManager::Takes(const std::string& scheme) {
  std::lock_guard lock(mutex_);
  return std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

void CookieManager::ReadCookies(Keep keep, Use use) {
  connection_.Send(
      kBrowserSession, "Storage.getCookies", Json::Value(Json::objectValue),
      [keep = std::move(keep), use = std::move(use)](const Json::Value& result, const std::string& error) {
        std::vector<CefCookie> kept;
        // After a failed read `use` still runs, with an empty list: Visit then calls no visitor
        // and Expire sends nothing.
        if (error.empty()) {
          for (const Json::Value& record : result["cookies"]) {
            CefCookie cookie = CookieFromProtocol(record);
            if (keep(cookie)) {
              kept.push_back(std::move(cookie));
            }
          }
        }
        use(kept);
      },
      TID_IO);
}

// The cookies the visitor marks are removed together once it is done, whether it saw them all or stopped.
void CookieManager::Visit(const std::vector<CefCookie>& cookies, CefCookieVisitor& visitor) {
  std::vector<CefCookie> marked;
  const int total = static_cast<int>(cookies.size());
  // Index and total count the cookies that passed the filter, not the store: with 2 kept out of 5
  // the visitor sees 0 of 2, then 1 of 2.
  for (int index = 0; index < total; ++index) {
    const CefCookie& cookie = cookies[static_cast<size_t>(index)];
    bool deleteCookie = false;
    const bool goOn = visitor.Visit(cookie, index, total, deleteCookie);
    // The mark is taken before the wish to stop is obeyed, so a visitor that marks cookie 1 of 3
    // and stops there still has it removed, while cookie 2 is neither seen nor touched.
    if (deleteCookie) {
      marked.push_back(cookie);
    }
    if (!goOn) {
      break;
    }
  }
  Expire(marked);
}

void CookieManager::Expire(const std::vector<CefCookie>& cookies) {
  if (cookies.empty()) {
    return;
  }
  Json::Value params;
  // `records` refers into `params`, so it has to be filled before `params` is moved into Send.
  Json::Value& records = params["cookies"] = Json::Value(Json::arrayValue);
  for (const CefCookie& cookie : cookies) {
    records.append(ExpiredProtocolCookie(cookie));
  }
  connection_.Send(kBrowserSession, "Storage.setCookies", std::move(params));
}

bool CookieManager::VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor || !connection_.Started()) {
    return false;
  }
  // The reply runs after this call has returned, so the callback holds references to both the
  // manager and the visitor.
  CefRefPtr<CookieManager> self(this);
  ReadCookies([](const CefCookie&) { return true; },
              [self, visitor](const std::vector<CefCookie>& cookies) { self->Visit(cookies, *visitor); });
  return true;
}

bool CookieManager::VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor || !connection_.Started()) {
    return false;
  }
  const std::optional<ChromiumAddress> address = InChromium(url);
  // An address that does not parse or a scheme not taken counts as a visit with nothing to show:
  // the answer is true and the visitor is never called.
  if (!address || !Takes(address->programScheme)) {
    return true;
  }
  CefRefPtr<CookieManager> self(this);
  ReadCookies([parts = address->parts,
               includeHttpOnly](const CefCookie& cookie) { return SentTo(cookie, parts, includeHttpOnly); },
              [self, visitor](const std::vector<CefCookie>& cookies) { self->Visit(cookies, *visitor); });
  return true;
}

bool CookieManager::SetCookie(const CefString& url, const CefCookie& cookie) {
  const std::optional<ChromiumAddress> address = InChromium(url);
  // A cookie without a domain skips the domain check; one that names a domain must match the host
  // of the translated address.
  if (cookie.name.empty() || !address || !Takes(address->programScheme) ||
      (!cookie.domain.empty() && !DomainMatches(address->parts.host.ToString(), cookie.domain.ToString()))) {
    return false;
  }
  Json::Value params;
  params["cookies"].append(ProtocolCookieFor(address->url, cookie));
  connection_.Send(kBrowserSession, "Storage.setCookies", std::move(params));
  return true;
}

bool CookieManager::DeleteCookies(const CefString& url, const CefString& cookieName) {
  // An empty address clears the whole store, whatever cookie name was given.
  if (url.empty()) {
    connection_.Send(kBrowserSession, "Storage.clearCookies", Json::Value(Json::objectValue));
    return true;
  }
  const std::optional<ChromiumAddress> address = InChromium(url);
  if (!address) {
    return false;
  }
  CefRefPtr<CookieManager> self(this);
  ReadCookies(
      [host = address->parts.host.ToString(), name = cookieName.ToString()](const CefCookie& cookie) {
        // An empty name selects every cookie whose domain matches the host; the path plays no
        // part.
        return DomainMatches(host, cookie.domain.ToString()) && (name.empty() || cookie.name.ToString() == name);
      },
      [self](const std::vector<CefCookie>& cookies) { self->Expire(cookies); });
  return true;
}

}  // namespace webview::chromium
