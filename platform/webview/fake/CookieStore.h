#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "webview/CefCookie.h"

namespace webview::fake {

// The global cookie manager: its cookies in setting order, the schemes that take cookies and the file the
// persistent ones live in. As at home, the program names that file's folder with a Windows path, which the
// file-system stand-in maps onto the machine prefix.
class CookieStore final : public CefCookieManager {
 public:
  // Loads the persistent cookies of the folder (none when it is empty).
  explicit CookieStore(std::u16string folder);

  void SetSupportedSchemes(const std::vector<CefString>& schemes) override;
  bool VisitAllCookies(CefRefPtr<CefCookieVisitor> visitor) override;
  bool VisitUrlCookies(const CefString& url, bool includeHttpOnly, CefRefPtr<CefCookieVisitor> visitor) override;
  bool SetCookie(const CefString& url, const CefCookie& cookie) override;
  bool DeleteCookies(const CefString& url, const CefString& cookieName) override;
  bool FlushStore() override;

  // The "Cookie" header value for a request to the address; empty when none applies.
  std::string HeaderFor(const std::string& url);
  // Stores a response's Set-Cookie line for the address.
  void StoreFromHeader(const std::string& url, const std::string& setCookie);

 private:
  bool Takes(const std::string& scheme);
  std::vector<CefCookie> Matching(const std::string& url, bool includeHttpOnly);
  void Visit(std::vector<CefCookie> cookies, CefRefPtr<CefCookieVisitor> visitor);
  void Remove(const CefCookie& cookie);
  std::string PersistentLines();
  void Load();

  const std::u16string folder_;
  const std::u16string file_;
  std::mutex mutex_;
  // Writers of the file exclude each other: each starts by removing the temporary file another may be filling.
  std::mutex fileMutex_;
  std::vector<CefCookie> cookies_;
  std::vector<std::string> schemes_{"http", "https"};
  IMPLEMENT_REFCOUNTING(CookieStore);
};

}  // namespace webview::fake
