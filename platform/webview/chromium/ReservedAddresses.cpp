/*
 * Both directions hand the address back as it came, without translating anything.
 */
#include "ReservedAddresses.h"

namespace webview::chromium {

std::string ChromiumAddress(const std::string& url) { return url; }

std::string ProgramAddress(const std::string& url) { return url; }

}  // namespace webview::chromium
