#include "browser/client/PartnerPages.h"

#include <regex>

namespace {

std::string EscapeDots(std::string_view host) {
  std::string escaped;
  for (char character : host) {
    escaped += character == '.' ? std::string("\\.") : std::string(1, character);
  }
  return escaped;
}

}  // namespace

bool IsSocialLoginDialog(const std::string& url) {
  // The host's dots match any character, as the pattern has always been written.
  static const std::regex pattern(".*" + std::string(kSocialNetworkHost) + "/dialog.*");
  return std::regex_match(url, pattern);
}

std::string PaymentPageZoom(const std::string& url) {
  static const std::regex firstService(".*" + EscapeDots(kFirstPaymentHost) + ".*");
  static const std::regex secondService("https://[^/]*\\." + EscapeDots(kSecondPaymentDomain) + "/.*");
  if (std::regex_match(url, firstService)) {
    return "document.body.style.zoom='84%'";
  }
  if (std::regex_match(url, secondService)) {
    return "document.body.style.zoom='80%'";
  }
  return {};
}
