#include "browser/client/IsCefFriendlyDomain.h"

#include <array>
#include <string_view>

#include <re2/re2.h>

#include "browser/client/MakerDomain.h"
#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"

namespace {

constexpr DWORD kUiStore = 2;
constexpr DWORD kWarningLevel = 3;

// A web search and advertising company and its static content, a social network, two payment services and
// the static objects of one, an online shop, an e-commerce reseller and its content host.
constexpr std::array<std::u16string_view, 9> kPartnerLabels = {u"google", u"gstatic",      u"facebook",
                                                               u"paypal", u"skrill",       u"paypalobjects",
                                                               u"amazon", u"digitalriver", u"digitalrivercontent"};

std::u16string ReadExpression() {
  const std::u16string fallback = DefaultCefFriendlyDomains();
  std::u16string text(fallback.size() + 1, u'\0');
  DWORD needed = 0;
  DWORD status = kdw::settings::GetProperty(kUiStore, u"Common", u"CefFriendlyDomains", fallback.c_str(), text.data(),
                                            static_cast<DWORD>(text.size()), &needed);
  if (status == ERROR_INSUFFICIENT_BUFFER) {
    text.assign(needed, u'\0');
    status = kdw::settings::GetProperty(kUiStore, u"Common", u"CefFriendlyDomains", fallback.c_str(), text.data(),
                                        static_cast<DWORD>(text.size()));
  }
  if (status != ERROR_SUCCESS) {
    return fallback;
  }
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// The longest name the domain name system carries, and its longest label: a longer host is no site's, and
// every test stays as short as these.
constexpr size_t kLongestHost = 253;
constexpr size_t kLongestLabel = 63;

bool HasHostLength(std::u16string_view host) {
  if (host.size() > kLongestHost) {
    return false;
  }
  for (size_t start = 0;;) {
    const size_t dot = host.find(u'.', start);
    const size_t end = dot == std::u16string_view::npos ? host.size() : dot;
    if (end - start > kLongestLabel) {
      return false;
    }
    if (dot == std::u16string_view::npos) {
      return true;
    }
    start = dot + 1;
  }
}

}  // namespace

std::u16string DefaultCefFriendlyDomains() {
  std::u16string labels(kMakerLabel);
  for (std::u16string_view partner : kPartnerLabels) {
    labels += u"|";
    labels += partner;
  }
  return u"([A-Za-z0-9_-]*\\.)*(" + labels + u")\\.[A-Za-z0-9_-]+";
}

bool IsCefFriendlyDomain(LPCWSTR host) {
  if (host == nullptr || !HasHostLength(host)) {
    return false;
  }
  const std::u16string expression = ReadExpression();
  // A matcher whose time and stack do not grow with the text: a page names the hosts it loads from.
  RE2::Options options;
  options.set_log_errors(false);
  const RE2 friendly(crt::Utf16ToUtf8(expression), options);
  if (!friendly.ok()) {
    logDebugA(kWarningLevel, "CefFriendlyDomains is no valid expression (%S): %s; no host is friendly",
              expression.c_str(), friendly.error().c_str());
    return false;
  }
  return RE2::FullMatch(crt::Utf16ToUtf8(host), friendly);
}
