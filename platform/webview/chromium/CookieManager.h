#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "chromium/DevToolsConnection.h"
#include "webview/CefCookie.h"

namespace webview::chromium {

// The cookies of Chromium's browser session, reached through the storage domain on the browser's own session
// (the network domain's cookie commands need a page). Chromium keeps them in its own store under the user-data
// folder: persistent cookies survive a restart, session cookies do not. Visits read every cookie and pick those
// the address receives as the browser would; deleting sets a cookie again, already expired.
class CookieManager final : public CefCookieManager {
 public:
  explicit CookieManager(DevToolsConnection& connection);

  // The manager of the running Chromium runtime, null while none runs; the same one as long as the connection
  // stays, so the schemes it was given are kept.
  static CefRefPtr<CefCookieManager> ForActiveConnection();

  void SetSupportedSchemes(const std::vector<CefString>& schemes) override;
  // A visit does not start Chromium: before it has started, its session holds no cookie and its store cannot be
  // read, and the visit answers false at once (deleting the session's cookies then has nothing to do).
  bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override;
  bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override;
  bool SetCookie(const CefString& url, const CefCookie& cookie) override;
  bool DeleteCookies(const CefString& url, const CefString& cookieName) override;
  // Chromium writes its store itself.
  bool FlushStore() override { return true; }

 private:
  using Keep = std::function<bool(const CefCookie&)>;
  using Use = std::function<void(const std::vector<CefCookie>&)>;

  // Reads every cookie and hands those `keep` accepts to `use` on the IO thread; a failed read hands none.
  void ReadCookies(Keep keep, Use use);
  void Visit(const std::vector<CefCookie>& cookies, CefCookieVisitor& visitor);
  void Expire(const std::vector<CefCookie>& cookies);
  bool Takes(const std::string& scheme);

  DevToolsConnection& connection_;
  std::mutex mutex_;
  std::vector<std::string> schemes_{"http", "https"};
  IMPLEMENT_REFCOUNTING(CookieManager);
};

}  // namespace webview::chromium
