// Any address a page can name, and any friendly-host setting: the host and address checks answer in time and stack
// that do not grow with the text, and never fail. An input holding a NUL sets the text before it as the setting.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "browser/client/IsAccountHostAddress.h"
#include "browser/client/IsCefFriendlyDomain.h"
#include "browser/client/IsTrustedBridgeAddress.h"
#include "browser/client/PartnerPages.h"
#include "crt/Utf.h"
#include "machine/TemporaryPrefix.h"
#include "suite/settings/Settings.h"
#include "webview/CefUrl.h"

namespace {

constexpr DWORD kUiStore = 2;

// Written only when it changes: the settings store is a file.
void UseExpression(const std::u16string& expression) {
  static const machine::TemporaryPrefix prefix;
  static std::u16string written;
  if (expression != written) {
    kdw::settings::SetProperty(kUiStore, u"Common", u"CefFriendlyDomains", expression.c_str());
    written = expression;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  UseExpression(nul == std::string_view::npos ? DefaultCefFriendlyDomains() : crt::Utf8ToUtf16(input.substr(0, nul)));
  const std::string address(nul == std::string_view::npos ? input : input.substr(nul + 1));
  const std::u16string wide = crt::Utf8ToUtf16(address);

  IsCefFriendlyDomain(wide.c_str());
  CefURLParts parts;
  if (CefParseURL(CefString(wide), parts)) {
    IsCefFriendlyDomain(parts.host.ToString16().c_str());
  }
  const std::string zoom = PaymentPageZoom(address);
  if (!zoom.empty() && zoom != "document.body.style.zoom='84%'" && zoom != "document.body.style.zoom='80%'") {
    std::abort();
  }
  IsSocialLoginDialog(address);
  IsAccountHostAddress(wide);
  IsTrustedBridgeAddress(wide, u"https://www.zemro.com/");
  return 0;
}
