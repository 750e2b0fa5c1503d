#pragma once

#include <string>

namespace webview::chromium {

// The program's addresses as Chromium is given them, and Chromium's addresses as the program sees them.
std::string ChromiumAddress(const std::string& url);
std::string ProgramAddress(const std::string& url);

}  // namespace webview::chromium
