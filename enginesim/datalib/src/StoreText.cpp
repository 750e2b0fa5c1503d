/*
 * Turns a separated text into its parts and back, and reads whole 64-bit decimals, with nothing
 * escaped: a part that holds the separator comes back as two.
 */
#include "StoreText.h"

#include <charconv>

namespace enginesim {

std::vector<std::string> SplitStoreText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) {
    return parts;
  }
  size_t start = 0;
  // With ';', "a;;b" gives "a", "" and "b"; the rest after the last separator is added below, so
  // "a;" ends with an empty part.
  for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string JoinStoreText(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (size_t index = 0; index < parts.size(); ++index) {
    if (index != 0) {
      text += separator;
    }
    text += parts[index];
  }
  return text;
}

std::optional<int64_t> ParseWideDecimal(const std::string& text) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Digits must fill the whole text: "12x" stops early and an overflow sets the error, so both
  // give nothing.
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

}  // namespace enginesim
