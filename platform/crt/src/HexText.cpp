/*
 * Converts bytes to lowercase hex text and back.
 */
#include "crt/HexText.h"

#include <charconv>

namespace crt {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

}  // namespace

std::string ToHex(std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    // A negative char would shift to a negative index into the digit table.
    const auto value = static_cast<unsigned char>(byte);
    hex += kHexDigits[value >> 4];
    hex += kHexDigits[value & 0x0F];
  }
  return hex;
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    // The stop position catches pairs that are only partly hex: "1g" parses as 1 but stops early
    // and is rejected.
    if (error != std::errc() || stop != hex.data() + i + 2) {
      return std::nullopt;
    }
    bytes += static_cast<char>(value);
  }
  return bytes;
}

}  // namespace crt
