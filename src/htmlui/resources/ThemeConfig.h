#pragma once

// The theme module's configuration: "key=value" lines.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace htmlui {

using ThemeConfigMap = std::map<std::string, std::string>;

// Lines end at "\r\n", or at "\n" once no "\r\n" follows. Keys and values are kept untrimmed; a later key
// replaces an earlier one. Nothing for an empty text or when a non-empty line has no "=".
std::optional<ThemeConfigMap> ParseThemeConfig(std::string_view text);

}  // namespace htmlui
