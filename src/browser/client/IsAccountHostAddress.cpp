#include "browser/client/IsAccountHostAddress.h"

#include <string_view>

#include "browser/client/MakerDomain.h"
#include "webview/CefUrl.h"

namespace {

// Labels compared as text with literal dots: the host ends with "." and the domain, and what stands in front
// is one label or more, none of them empty.
bool IsSubdomainOfMaker(std::u16string_view host) {
  if (host.size() <= kMakerDomain.size() + 1 || !host.ends_with(kMakerDomain)) {
    return false;
  }
  const std::u16string_view front = host.substr(0, host.size() - kMakerDomain.size());
  if (!front.ends_with(u'.')) {
    return false;
  }
  const std::u16string_view labels = front.substr(0, front.size() - 1);
  return !labels.empty() && !labels.starts_with(u'.') && labels.find(u"..") == std::u16string_view::npos;
}

}  // namespace

bool IsAccountHostAddress(const std::u16string& url) {
  CefURLParts parts;
  if (!CefParseURL(CefString(url), parts)) {
    return false;
  }
  return parts.scheme.ToString16() == u"https" && IsSubdomainOfMaker(parts.host.ToString16());
}
