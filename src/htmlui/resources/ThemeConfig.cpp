/*
 * Splits configuration text into lines and each line into a key and a value, giving up on the
 * whole text at the first non-empty line without "=".
 */
#include "htmlui/resources/ThemeConfig.h"

#include <climits>

#include "crt/LeadingNumber.h"

namespace htmlui {
namespace {

std::string_view NextLine(std::string_view text, size_t& position) {
  // A "\r\n" further on wins over a nearer "\n": "a=1\nb=2\r\n" is one line, with key "a" and
  // value "1\nb=2".
  size_t end = text.find("\r\n", position);
  size_t separator = 2;
  if (end == std::string_view::npos) {
    end = text.find('\n', position);
    separator = 1;
  }
  if (end == std::string_view::npos) {
    end = text.size();
    separator = 0;
  }
  const std::string_view line = text.substr(position, end - position);
  position = end + separator;
  return line;
}

}  // namespace

std::optional<ThemeConfigMap> ParseThemeConfig(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  ThemeConfigMap config;
  size_t position = 0;
  while (position < text.size()) {
    const std::string_view line = NextLine(text, position);
    if (line.empty()) {
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return std::nullopt;
    }
    // Only the first "=" separates, so "a=b=c" stores "b=c" under "a".
    config[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
  }
  return config;
}

}  // namespace htmlui
