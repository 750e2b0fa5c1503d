#include "browser/client/PartnerPages.h"

#include <re2/re2.h>

namespace {

std::string EscapeDots(std::string_view host) {
  std::string escaped;
  for (char character : host) {
    escaped += character == '.' ? std::string("\\.") : std::string(1, character);
  }
  return escaped;
}

// Addresses are pages' own: the patterns run on a matcher whose time and stack do not grow with the address, over
// its bytes as they come, as the standard library's matcher read them.
RE2::Options ByteOptions() {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  return options;
}

}  // namespace

bool IsSocialLoginDialog(const std::string& url) {
  // The host's dots match any character, as the pattern has always been written.
  static const RE2 pattern(".*" + std::string(kSocialNetworkHost) + "/dialog.*", ByteOptions());
  return RE2::FullMatch(url, pattern);
}

std::string PaymentPageZoom(const std::string& url) {
  static const RE2 secondService("https://[^/]*\\." + EscapeDots(kSecondPaymentDomain) + "/.*", ByteOptions());
  if (url.find(kFirstPaymentHost) != std::string::npos) {
    return "document.body.style.zoom='84%'";
  }
  if (RE2::FullMatch(url, secondService)) {
    return "document.body.style.zoom='80%'";
  }
  return {};
}
