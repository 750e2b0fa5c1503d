#pragma once

#include <string>

namespace webview::chromium {

// The program's own addresses ("file:", "res:", "elem:", "in-place:") mean nothing to Chromium; they travel to it
// under one https origin that can never be real, as "https://zm-local.invalid/<scheme>/<rest>", and come back
// exactly as they went. Path, query and fragment keep their places, so a page's relative links resolve as
// against the original address. Any other address passes unchanged both ways.
// Whether the address is one of the program's own, which only the program can serve.
bool HasReservedScheme(const std::string& url);
// Whether the address (in Chromium's form) lies under the reserved origin: one only the program can serve.
bool IsUnderReservedOrigin(const std::string& url);
std::string ToChromium(const std::string& url);
std::string FromChromium(const std::string& url);

}  // namespace webview::chromium
