#pragma once

#include <string>

namespace webview {

// The schemes whose addresses have an authority: the built-in ones and those the application registers as
// standard at start-up.
bool IsStandardScheme(const std::string& scheme);
void RegisterStandardScheme(const std::string& scheme);
void ForgetCustomSchemes();

}  // namespace webview
