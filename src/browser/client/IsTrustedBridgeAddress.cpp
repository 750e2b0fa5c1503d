/*
 * Decides from the scheme and host alone, as the browser library's parse gives them, and stops at
 * the first ground that fits: a local scheme, then https on the maker's domain, then a match with
 * the opened address. The opened address is parsed last, when the first two grounds have failed.
 * No state is kept between calls.
 */
#include "browser/client/IsTrustedBridgeAddress.h"

#include <array>
#include <string_view>

#include "browser/client/MakerDomain.h"
#include "webview/CefUrl.h"

namespace {

constexpr std::array<std::u16string_view, 3> kLocalSchemes = {u"file", u"res", u"in-place"};

bool IsMakerHost(const std::u16string& host) {
  if (host == kMakerDomain) {
    return true;
  }
  // The size test keeps the index below from wrapping, and the dot test turns away a host such as
  // "notzemro.com", whose text merely ends with the domain.
  return host.size() > kMakerDomain.size() && host.ends_with(kMakerDomain) &&
         host[host.size() - kMakerDomain.size() - 1] == u'.';
}

bool IsWebScheme(const std::u16string& scheme) { return scheme == u"http" || scheme == u"https"; }

}  // namespace

bool IsTrustedBridgeAddress(const std::u16string& url, const std::u16string& openedUrl) {
  CefURLParts parts;
  if (!CefParseURL(CefString(url), parts)) {
    return false;
  }
  const std::u16string scheme = parts.scheme.ToString16();
  const std::u16string host = parts.host.ToString16();
  for (const std::u16string_view local : kLocalSchemes) {
    if (scheme == local) {
      return true;
    }
  }
  if (scheme == u"https" && IsMakerHost(host)) {
    return true;
  }
  // Scheme and host must both match, so an http page gains nothing from an https address opened on
  // the same host, and an opened address that does not parse grants nothing.
  CefURLParts opened;
  return IsWebScheme(scheme) && CefParseURL(CefString(openedUrl), opened) && opened.scheme.ToString16() == scheme &&
         opened.host.ToString16() == host;
}
