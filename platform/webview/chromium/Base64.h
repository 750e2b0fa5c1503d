#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace webview::chromium {

// The protocol carries bytes as Base64 text (standard alphabet, "=" padding).
std::string EncodeBase64(std::string_view bytes);
// Nothing for text that is not Base64.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace webview::chromium
