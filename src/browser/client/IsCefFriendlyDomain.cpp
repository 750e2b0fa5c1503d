#include "browser/client/IsCefFriendlyDomain.h"

#include <array>
#include <regex>
#include <string_view>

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

// The standard expressions take wide characters only as wchar_t.
std::wstring Wide(std::u16string_view text) {
  const std::u32string characters = crt::Utf16ToUtf32(text);
  return std::wstring(characters.begin(), characters.end());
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
  if (host == nullptr) {
    return false;
  }
  const std::u16string expression = ReadExpression();
  try {
    const std::wregex friendly(Wide(expression), std::regex_constants::ECMAScript);
    return std::regex_match(Wide(host), friendly);
  } catch (const std::regex_error& error) {
    logDebugA(kWarningLevel, "CefFriendlyDomains is no valid expression (%S): %s; no host is friendly",
              expression.c_str(), error.what());
    return false;
  }
}
