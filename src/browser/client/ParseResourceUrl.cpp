/*
 * Parses the address once with the browser library and fills the outputs from its parts, except
 * the scheme kind, which comes from the address's own text.
 */
#include "browser/client/ParseResourceUrl.h"

#include "htmlui/resources/BrowserResourcePaths.h"
#include "webview/CefUrl.h"

bool ParseResourceUrl(const std::u16string& url, std::u16string& resourcePath, std::u16string& mimeType,
                      uint32_t& schemeKind, std::u16string& host) {
  CefURLParts parts;
  if (!CefParseURL(CefString(url), parts) || parts.scheme.empty()) {
    return false;
  }
  const std::u16string& path = parts.path.ToString16();
  resourcePath = path == u"/" ? parts.host.ToString16() : path;
  // The library writes the scheme in lower case; the address's own spelling decides.
  schemeKind = static_cast<uint32_t>(kdw::common_ui::GetUrlSchemeKind(url));
  mimeType = kdw::common_ui::GetMimeTypeForPath(resourcePath);
  // For another scheme the caller's string keeps what it held before the call.
  if (schemeKind == kdw::common_ui::kSchemeHttps) {
    host = parts.host.ToString16();
  }
  return true;
}
