#pragma once

// The partners' pages that the browser client treats apart: the social network's login dialog opens higher,
// and the two payment services' pages are zoomed out to fit the program's windows.

#include <string>
#include <string_view>

inline constexpr std::string_view kSocialNetworkHost = "www.facebook.com";
inline constexpr std::string_view kFirstPaymentHost = "www.paypal.com";
inline constexpr std::string_view kSecondPaymentDomain = "skrill.com";

// The whole address names the social network's login dialog.
bool IsSocialLoginDialog(const std::string& url);

// The script that zooms a payment service's page to fit; empty for every other page.
std::string PaymentPageZoom(const std::string& url);
