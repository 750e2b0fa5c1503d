#pragma once

// Bytes as lower-case hexadecimal text, the form in which settings stores keep binary values.

#include <optional>
#include <string>
#include <string_view>

namespace crt {

std::string ToHex(std::string_view bytes);
// Nothing for text of odd length or with a character that is no hexadecimal digit.
std::optional<std::string> FromHex(const std::string& hex);

}  // namespace crt
