/*
 * Keeps cookies in memory, picks those that apply to an address, and saves the ones with an expiry
 * date to a file. Cookies arrive through SetCookie, directly or parsed from a response header, and
 * leave through HeaderFor or through visitors. Visitors run on the IO thread over a copy, so
 * mutex_, which guards the cookies and the schemes, is not held while they work. The constructor
 * reads the file, and only FlushStore writes it.
 */
#include "CookieStore.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "Runtime.h"
#include "chromium/CookieManager.h"
#include "crt/CaseFold.h"
#include "crt/Clock.h"
#include "fs/Directories.h"
#include "fs/WholeFiles.h"
#include "webview/CefUrl.h"

namespace webview::fake {
namespace {

constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ULL;

time_t Now() {
  // File time counts steps of 100 nanoseconds, so ten million make a second: a clock 25,000,000
  // steps past the epoch gives 2.
  return static_cast<time_t>((crt::CurrentClock().SystemFileTime() - kFileTimeOfUnixEpoch) / 10000000ULL);
}

time_t Seconds(const cef_time_t& time) {
  time_t seconds = 0;
  cef_time_to_timet(&time, &seconds);
  return seconds;
}

// A cookie without an expiry never expires here; one whose expiry equals the present second
// already has.
bool Expired(const CefCookie& cookie) { return cookie.has_expires && Seconds(cookie.expires) <= Now(); }

bool DomainMatches(const std::string& host, const std::string& domain) {
  // Without a leading dot the cookie belongs to exactly one host.
  if (domain.empty() || domain[0] != '.') {
    return host == domain;
  }
  return host == domain.substr(1) ||
         (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0);
}

bool PathMatches(const std::string& path, const std::string& cookiePath) {
  return cookiePath.empty() || path.compare(0, cookiePath.size(), cookiePath) == 0;
}

bool SameCookie(const CefCookie& left, const CefCookie& right) {
  // Name, domain and path make a cookie's identity, so "example.com" and ".example.com" hold
  // separate cookies; value and flags play no part.
  return left.name == right.name && left.domain == right.domain && left.path == right.path;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  // Text of nothing but spaces must be caught here, since substr throws when started at npos. For
  // "  a b " first is 2 and last is 4, which gives the three characters "a b".
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The library makes its cache folder, parents included, when it writes there. A level that exists already,
// or cannot be made, is left for the write that follows to report.
void MakeFolders(const std::u16string& folder) {
  constexpr char16_t kSeparators[] = u"\\/";
  // Parents come before children: "C:\a\b" tries "C:", then "C:\a", and the whole path after the
  // loop.
  for (size_t separator = folder.find_first_of(kSeparators); separator != std::u16string::npos;
       separator = folder.find_first_of(kSeparators, separator + 1)) {
    CreateDirectoryW(folder.substr(0, separator).c_str(), nullptr);
  }
  CreateDirectoryW(folder.c_str(), nullptr);
}

CefCookie FromSetCookie(const std::string& line, const CefURLParts& parts) {
  CefCookie cookie;
  std::istringstream fields(line);
  std::string field;
  bool first = true;
  while (std::getline(fields, field, ';')) {
    const size_t equals = field.find('=');
    // The split is at the first equals sign, so "a=b=c" has the value "b=c". Without one, equals
    // is npos and the whole field becomes the key, as with "Secure".
    const std::string key = Trimmed(field.substr(0, equals));
    const std::string value = equals == std::string::npos ? "" : Trimmed(field.substr(equals + 1));
    const std::string lowerKey = crt::AsciiToLower(key);
    if (first) {
      cookie.name = CefString(key);
      cookie.value = CefString(value);
      first = false;
    } else if (lowerKey == "domain") {
      // A named domain gets a leading dot and so covers subdomains too; an empty one falls through
      // to the host below.
      cookie.domain = CefString(value.empty() || value[0] == '.' ? value : "." + value);
    } else if (lowerKey == "path") {
      cookie.path = CefString(value);
    } else if (lowerKey == "max-age") {
      cookie.has_expires = true;
      // The age counts from now. Text that is no number reads as 0, which makes the cookie expired
      // at once.
      cef_time_from_timet(Now() + std::atol(value.c_str()), &cookie.expires);
    } else if (lowerKey == "secure") {
      cookie.secure = true;
    } else if (lowerKey == "httponly") {
      cookie.httponly = true;
    }
  }
  // With no domain given, the bare host is stored without a dot, which keeps the cookie to that
  // host alone.
  if (cookie.domain.empty()) {
    cookie.domain = parts.host;
  }
  if (cookie.path.empty()) {
    cookie.path = CefString("/");
  }
  return cookie;
}

}  // namespace

CookieStore::CookieStore(std::u16string folder)
    : folder_(std::move(folder)), file_(folder_.empty() ? u"" : folder_ + u"\\Cookies") {
  // No lock is needed, as no other thread can know the object during construction.
  Load();
}

void CookieStore::SetSupportedSchemes(const std::vector<CefString>& schemes) {
  std::lock_guard lock(mutex_);
  // The list starts afresh on each call, so custom schemes from an earlier call are dropped while
  // http and https stay.
  schemes_ = {"http", "https"};
  for (const CefString& scheme : schemes) {
    schemes_.push_back(crt::AsciiToLower(scheme.ToString()));
  }
}

bool CookieStore::Takes(const std::string& scheme) {
  // The caller must hold mutex_, because schemes_ can be replaced by another thread.
  return std::find(schemes_.begin(), schemes_.end(), scheme) != schemes_.end();
}

std::vector<CefCookie> CookieStore::Matching(const std::string& url, bool includeHttpOnly) {
  CefURLParts parts;
  std::vector<CefCookie> matching;
  std::lock_guard lock(mutex_);
  if (!CefParseURL(CefString(url), parts) || !Takes(parts.scheme.ToString())) {
    return matching;
  }
  for (const CefCookie& cookie : cookies_) {
    // Expired cookies are only passed over, not erased; they stay in cookies_ until replaced or
    // deleted.
    if (DomainMatches(parts.host.ToString(), cookie.domain.ToString()) &&
        PathMatches(parts.path.ToString(), cookie.path.ToString()) && (includeHttpOnly || !cookie.httponly) &&
        (!cookie.secure || parts.scheme.ToString() == "https") && !Expired(cookie)) {
      matching.push_back(cookie);
    }
  }
  return matching;
}

void CookieStore::Visit(std::vector<CefCookie> cookies, CefRefPtr<CefCookieVisitor> visitor) {
  const int total = static_cast<int>(cookies.size());
  for (int index = 0; index < total; ++index) {
    bool deleteCookie = false;
    const bool goOn = visitor->Visit(cookies[static_cast<size_t>(index)], index, total, deleteCookie);
    // Deletion comes before the stop test, so a visitor can delete a cookie and end the visit in
    // the same call. Remove takes mutex_ itself, which is why Visit must run without it.
    if (deleteCookie) {
      Remove(cookies[static_cast<size_t>(index)]);
    }
    if (!goOn) {
      break;
    }
  }
}

void CookieStore::Remove(const CefCookie& cookie) {
  std::lock_guard lock(mutex_);
  std::erase_if(cookies_, [&](const CefCookie& stored) { return SameCookie(stored, cookie); });
}

bool CookieStore::VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor) {
    return false;
  }
  std::vector<CefCookie> all;
  {
    std::lock_guard lock(mutex_);
    all = cookies_;
  }
  CefRefPtr<CookieStore> self(this);
  return PostFunction(TID_IO, [self, all, visitor] { self->Visit(all, visitor); });
}

bool CookieStore::VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) {
  if (!visitor) {
    return false;
  }
  CefRefPtr<CookieStore> self(this);
  // The selection is made now, on the calling thread; cookies set before the task runs are not
  // seen by the visitor.
  std::vector<CefCookie> matching = Matching(url.ToString(), includeHttpOnly);
  return PostFunction(TID_IO, [self, matching, visitor] { self->Visit(matching, visitor); });
}

bool CookieStore::SetCookie(const CefString& url, const CefCookie& cookie) {
  CefURLParts parts;
  if (cookie.name.empty() || !CefParseURL(url, parts)) {
    return false;
  }
  CefCookie stored = cookie;
  // The defaults are filled in before the domain check and the comparison with stored cookies,
  // both of which need the final values.
  if (stored.domain.empty()) {
    stored.domain = parts.host;
  }
  if (stored.path.empty()) {
    stored.path = CefString("/");
  }
  cef_time_from_timet(Now(), &stored.creation);
  std::lock_guard lock(mutex_);
  // An address may only set cookies that would apply to its own host: "a.example.com" may use
  // ".example.com" but not "other.com".
  if (!Takes(parts.scheme.ToString()) || !DomainMatches(parts.host.ToString(), stored.domain.ToString())) {
    return false;
  }
  // The new cookie replaces its older self and moves to the end of the order. A response with
  // Max-Age=0 deletes a cookie this way: the expired copy takes the live one's place and Matching
  // passes over it.
  std::erase_if(cookies_, [&](const CefCookie& old) { return SameCookie(old, stored); });
  cookies_.push_back(stored);
  return true;
}

bool CookieStore::DeleteCookies(const CefString& url, const CefString& cookieName) {
  std::lock_guard lock(mutex_);
  // An empty address clears the whole store, whatever cookieName says.
  if (url.empty()) {
    cookies_.clear();
    return true;
  }
  CefURLParts parts;
  if (!CefParseURL(url, parts)) {
    return false;
  }
  // An empty cookieName removes all cookies of the host; path, scheme and flags are not compared.
  std::erase_if(cookies_, [&](const CefCookie& cookie) {
    return DomainMatches(parts.host.ToString(), cookie.domain.ToString()) &&
           (cookieName.empty() || cookie.name == cookieName);
  });
  return true;
}

std::string CookieStore::HeaderFor(const std::string& url) {
  std::string header;
  // HTTP-only cookies are included, since the header goes to the server and not to a script. Two
  // cookies give "a=1; b=2".
  for (const CefCookie& cookie : Matching(url, true)) {
    header += (header.empty() ? "" : "; ") + cookie.name.ToString() + "=" + cookie.value.ToString();
  }
  return header;
}

void CookieStore::StoreFromHeader(const std::string& url, const std::string& setCookie) {
  CefURLParts parts;
  if (CefParseURL(CefString(url), parts)) {
    SetCookie(CefString(url), FromSetCookie(setCookie, parts));
  }
}

// One line per persistent cookie: name, value, domain, path, secure, http-only and expiry in seconds,
// separated by tabs.
std::string CookieStore::PersistentLines() {
  std::ostringstream lines;
  std::lock_guard lock(mutex_);
  for (const CefCookie& cookie : cookies_) {
    // Cookies without an expiry last for the session only and are never written.
    if (cookie.has_expires && !Expired(cookie)) {
      lines << cookie.name.ToString() << '\t' << cookie.value.ToString() << '\t' << cookie.domain.ToString() << '\t'
            << cookie.path.ToString() << '\t' << cookie.secure << '\t' << cookie.httponly << '\t'
            << Seconds(cookie.expires) << '\n';
    }
  }
  return lines.str();
}

// Readable by its user only; replaced whole, so a full disk or a crash mid-write keeps the previous file.
bool CookieStore::FlushStore() {
  if (file_.empty()) {
    return false;
  }
  // The text is built before fileMutex_ is taken, and mutex_ is free again by then, so cookie
  // requests do not wait for the disk.
  const std::string lines = PersistentLines();
  SECURITY_ATTRIBUTES ownerOnly;
  ownerOnly.lpSecurityDescriptor = OwnerOnlySecurityDescriptor();
  std::lock_guard lock(fileMutex_);
  MakeFolders(folder_);
  return fs::ReplaceWholeFile(file_, lines, &ownerOnly);
}

void CookieStore::Load() {
  // With no folder, or no text read, the loop sees no lines and the store starts empty.
  const std::optional<std::string> text = file_.empty() ? std::nullopt : fs::ReadWholeFile(file_);
  std::istringstream in(text.value_or(""));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name, value, domain, path, secure, httponly, expires;
    // A line counts only if all seven fields can be read; shorter ones are skipped. An empty value
    // between two tabs still counts as a field, because getline consumes the tab after it.
    if (std::getline(fields, name, '\t') && std::getline(fields, value, '\t') && std::getline(fields, domain, '\t') &&
        std::getline(fields, path, '\t') && std::getline(fields, secure, '\t') &&
        std::getline(fields, httponly, '\t') && std::getline(fields, expires)) {
      CefCookie cookie;
      cookie.name = CefString(name);
      cookie.value = CefString(value);
      cookie.domain = CefString(domain);
      cookie.path = CefString(path);
      cookie.secure = secure == "1";
      cookie.httponly = httponly == "1";
      cookie.has_expires = true;
      cef_time_from_timet(static_cast<time_t>(std::atoll(expires.c_str())), &cookie.expires);
      cookies_.push_back(cookie);
    }
  }
}

}  // namespace webview::fake

// While Chromium serves, its browser session holds the cookies.
CefRefPtr<CefCookieManager> CefCookieManager::GetGlobalManager() {
  if (CefRefPtr<CefCookieManager> chromium = webview::chromium::CookieManager::ForActiveConnection()) {
    return chromium;
  }
  webview::fake::Runtime* runtime = webview::fake::Runtime::Current();
  return runtime ? runtime->Cookies() : nullptr;
}

CefCookieManager* cef_cookie_manager_get_global_manager() { return CefCookieManager::GetGlobalManager().get(); }
